#pragma once
// Library calls made from a test: the test waits, spinning the event loop, until the call has
// returned.

#include "chatlibrary.h"
#include "qtstrings.h"

#include <QByteArray>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace hgs::testing {

inline constexpr std::chrono::milliseconds kCallWait{20'000};

// Makes the call, which it hands the function that says it has returned, and waits until it
// has: true when it did so once within `within`. A call that returns later still finds its
// count.
template <typename Call> bool returns(Call call, std::chrono::milliseconds within = kCallWait)
{
    const auto count = std::make_shared<int>(0);
    call([count] { ++*count; });
    return QTest::qWaitFor([&] { return *count > 0; }, int(within.count())) && *count == 1;
}

// Whether the call returned, once, before it returned itself.
template <typename Call> bool returnsAtOnce(Call call)
{
    int count = 0;
    call([&count] { ++count; });
    return count == 1;
}

struct Communicated {
    QByteArray target;
    QByteArray text;
};

// DapiCommunicate, waited for: the copies as the library left them, or nothing when the call
// did not return.
inline std::optional<Communicated> communicate(ChatLibrary& bridge, std::string_view title,
                                               std::int32_t number, QByteArray target,
                                               QByteArray text,
                                               std::chrono::milliseconds within = kCallWait)
{
    const auto result = std::make_shared<std::optional<Communicated>>();
    bridge.dapiCommunicate(title, number, target.toStdString(), text.toStdString(),
                           [result](std::string target, std::string text) {
                               result->emplace(Communicated{QByteArray::fromStdString(target),
                                                            QByteArray::fromStdString(text)});
                           });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, int(within.count())))
        return std::nullopt;
    return *result;
}

} // namespace hgs::testing
