// Plays the window manager's ping against a window found by its title: sends it _NET_WM_PING
// at a steady pace for a while and times each answer, which the window's owner sends back to the
// root window. A window whose thread is held answers late or not at all.
//
//   wmping --title TITLE [--for MS] [--every MS] [--late MS] [--limit MS] [--appear MS]
//
// Prints every answer slower than --late and, last, the longest answer. Exit status 0 when every
// ping was answered within --limit, 1 when one was not, 2 when the pings could not be sent (no
// display, no such window, a window that does not take the ping, bad arguments).

#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kAllAnswered = 0;
constexpr int kLateOrLost = 1;
constexpr int kCannotPing = 2;

struct Options {
    std::string title;
    milliseconds duration{2500};
    milliseconds interval{200};
    milliseconds late{250};
    milliseconds limit{1000};
    milliseconds appear{10'000};
};

std::optional<milliseconds> readMilliseconds(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return milliseconds(value);
}

std::optional<Options> readOptions(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        if (name == "--title") {
            options.title = value;
            continue;
        }
        milliseconds* target = name == "--for"      ? &options.duration
                               : name == "--every"  ? &options.interval
                               : name == "--late"   ? &options.late
                               : name == "--limit"  ? &options.limit
                               : name == "--appear" ? &options.appear
                                                    : nullptr;
        const std::optional<milliseconds> ms = readMilliseconds(value);
        if (!target || !ms)
            return std::nullopt;
        *target = *ms;
    }
    if (argc % 2 == 0 || options.title.empty() || options.interval.count() == 0)
        return std::nullopt;
    return options;
}

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The connection to the X server and the atoms that the ping needs.
class XConnection {
public:
    XConnection() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        wmProtocols = atom("WM_PROTOCOLS");
        netWmPing = atom("_NET_WM_PING");
        netWmName = atom("_NET_WM_NAME");
        utf8String = atom("UTF8_STRING");
    }
    ~XConnection() { xcb_disconnect(m_connection); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // The whole value of a window's property, or nothing when the window has none of that type.
    std::optional<std::string> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        const auto reply = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1 << 16),
            nullptr));
        if (!reply || reply->type != type)
            return std::nullopt;
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(bytes, std::size_t(xcb_get_property_value_length(reply.get())));
    }

    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t netWmPing = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;

private:
    xcb_atom_t atom(std::string_view name) const
    {
        const auto reply = owned(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(name.size()), name.data()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

std::optional<std::string> titleOf(const XConnection& x, xcb_window_t window)
{
    if (auto title = x.property(window, x.netWmName, x.utf8String))
        return title;
    return x.property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
}

bool isViewable(const XConnection& x, xcb_window_t window)
{
    const auto reply = owned(xcb_get_window_attributes_reply(
        x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The first shown window of that title, looked for through the whole tree: a window manager
// puts the program's window inside a frame of its own.
std::optional<xcb_window_t> findShown(const XConnection& x, xcb_window_t under,
                                      std::string_view title)
{
    const auto tree = owned(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), under), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (titleOf(x, children[i]) == title && isViewable(x, children[i]))
            return children[i];
        if (const auto found = findShown(x, children[i], title))
            return found;
    }
    return std::nullopt;
}

std::optional<xcb_window_t> awaitWindow(const XConnection& x, std::string_view title,
                                        milliseconds within)
{
    const Clock::time_point deadline = Clock::now() + within;
    for (;;) {
        if (const auto window = findShown(x, x.root(), title))
            return window;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(milliseconds(50));
    }
}

bool takesPing(const XConnection& x, xcb_window_t window)
{
    const std::optional<std::string> protocols = x.property(window, x.wmProtocols, XCB_ATOM_ATOM);
    if (!protocols)
        return false;
    std::vector<xcb_atom_t> atoms(protocols->size() / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), protocols->data(), atoms.size() * sizeof(xcb_atom_t));
    return std::find(atoms.begin(), atoms.end(), x.netWmPing) != atoms.end();
}

// The server's clock, read from the time stamp of a property change on a window of our own:
// each ping carries a time as a window manager's does, taken from this start onwards.
std::optional<std::uint32_t> serverTime(const XConnection& x)
{
    const xcb_window_t window = xcb_generate_id(x.get());
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(x.get(), XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(x.get());
    std::optional<std::uint32_t> time;
    while (!time) {
        const auto event = owned(xcb_wait_for_event(x.get()));
        if (!event)
            break;
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
    }
    xcb_destroy_window(x.get(), window);
    xcb_flush(x.get());
    return time;
}

struct Ping {
    std::uint32_t timestamp = 0;
    Clock::time_point sent;
    std::optional<milliseconds> answer;
};

// The pings sent so far and when each was answered.
class PingLog {
public:
    explicit PingLog(Clock::time_point start) : m_start(start) {}

    void sent(std::uint32_t timestamp, Clock::time_point when)
    {
        m_pings.push_back({timestamp, when, std::nullopt});
    }

    // Answers to pings of another sender (the window manager's own) are not ours to time.
    void answered(std::uint32_t timestamp, Clock::time_point when)
    {
        for (Ping& ping : m_pings) {
            if (ping.timestamp == timestamp && !ping.answer)
                ping.answer = std::chrono::duration_cast<milliseconds>(when - ping.sent);
        }
    }

    bool allAnswered() const
    {
        return std::all_of(m_pings.begin(), m_pings.end(), [](const Ping& p) { return p.answer; });
    }

    // Lists the late and the lost pings and the longest answer; true when each came in time.
    bool report(milliseconds late, milliseconds limit, Clock::time_point now) const
    {
        milliseconds longest{0};
        bool allInTime = true;
        for (std::size_t i = 0; i < m_pings.size(); ++i) {
            const Ping& ping = m_pings[i];
            const auto sentAt = std::chrono::duration_cast<milliseconds>(ping.sent - m_start);
            const milliseconds waited =
                ping.answer.value_or(std::chrono::duration_cast<milliseconds>(now - ping.sent));
            longest = std::max(longest, waited);
            allInTime = allInTime && ping.answer && waited <= limit;
            if (!ping.answer)
                std::printf("wmping: ping %zu, sent at %lld ms: no answer after %lld ms\n", i + 1,
                            asNumber(sentAt), asNumber(waited));
            else if (waited > late)
                std::printf("wmping: ping %zu, sent at %lld ms: answered after %lld ms\n", i + 1,
                            asNumber(sentAt), asNumber(waited));
        }
        std::printf("wmping: longest answer %lld ms of %zu pings (limit %lld ms)\n",
                    asNumber(longest), m_pings.size(), asNumber(limit));
        return allInTime;
    }

private:
    static long long asNumber(milliseconds ms) { return static_cast<long long>(ms.count()); }

    Clock::time_point m_start;
    std::vector<Ping> m_pings;
};

void sendPing(const XConnection& x, xcb_window_t window, std::uint32_t timestamp)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x.wmProtocols;
    message.data.data32[0] = x.netWmPing;
    message.data.data32[1] = timestamp;
    message.data.data32[2] = window;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x.get());
}

enum class Took { Nothing, Answer, Fault };

// Takes one event that has arrived: an answer goes into the log.
Took take(const XConnection& x, xcb_window_t window, const xcb_generic_event_t& event, PingLog& log)
{
    if (event.response_type == 0) {
        const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
        if (error.error_code == XCB_WINDOW)
            std::printf("wmping: window 0x%x is gone\n", unsigned(error.resource_id));
        else
            std::printf("wmping: X error %u on resource 0x%x\n", unsigned(error.error_code),
                        unsigned(error.resource_id));
        return Took::Fault;
    }
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return Took::Nothing;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (message.type != x.wmProtocols || message.format != 32 ||
        message.data.data32[0] != x.netWmPing || message.data.data32[2] != window)
        return Took::Nothing;
    log.answered(message.data.data32[1], Clock::now());
    return Took::Answer;
}

// Waits until the time given for the next event and takes every event that comes meanwhile.
bool takeEventsUntil(const XConnection& x, xcb_window_t window, Clock::time_point until,
                     PingLog& log)
{
    pollfd connection{xcb_get_file_descriptor(x.get()), POLLIN, 0};
    for (;;) {
        while (const auto event = owned(xcb_poll_for_event(x.get()))) {
            if (take(x, window, *event, log) == Took::Fault)
                return false;
        }
        if (xcb_connection_has_error(x.get())) {
            std::printf("wmping: the X server closed the connection\n");
            return false;
        }
        const auto left = std::chrono::ceil<milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return true;
        poll(&connection, 1, int(left.count()));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<Options> options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: wmping --title TITLE [--for MS] [--every MS] [--late MS] "
                             "[--limit MS] [--appear MS]\n");
        return kCannotPing;
    }
    const XConnection x;
    if (!x.isOpen()) {
        std::printf("wmping: cannot open the display\n");
        return kCannotPing;
    }
    // Answers go to the root window as structure events, where a window manager's own selection
    // of redirection would leave no other client a share.
    const std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &rootMask);

    const std::optional<xcb_window_t> window = awaitWindow(x, options->title, options->appear);
    if (!window) {
        std::printf("wmping: no window \"%s\" shown within %lld ms\n", options->title.c_str(),
                    static_cast<long long>(options->appear.count()));
        return kCannotPing;
    }
    if (!takesPing(x, *window)) {
        std::printf("wmping: window 0x%x does not list _NET_WM_PING in WM_PROTOCOLS\n",
                    unsigned(*window));
        return kCannotPing;
    }
    const std::optional<std::uint32_t> timeAtStart = serverTime(x);
    if (!timeAtStart) {
        std::printf("wmping: cannot read the X server's time\n");
        return kCannotPing;
    }

    const Clock::time_point start = Clock::now();
    PingLog log(start);
    Clock::time_point next = start;
    while (next - start <= options->duration) {
        const auto since = std::chrono::duration_cast<milliseconds>(next - start);
        const std::uint32_t timestamp = *timeAtStart + std::uint32_t(since.count());
        log.sent(timestamp, Clock::now());
        sendPing(x, *window, timestamp);
        next += options->interval;
        if (!takeEventsUntil(x, *window, next, log))
            return kLateOrLost;
    }
    // The last pings get as long as the limit allows to be answered.
    const Clock::time_point giveUp = Clock::now() + options->limit;
    while (!log.allAnswered() && Clock::now() < giveUp) {
        if (!takeEventsUntil(x, *window, std::min(giveUp, Clock::now() + milliseconds(20)), log))
            return kLateOrLost;
    }
    return log.report(options->late, options->limit, Clock::now()) ? kAllAnswered : kLateOrLost;
}
