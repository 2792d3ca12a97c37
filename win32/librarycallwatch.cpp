/*
 * Forwards each library operation to m_library while keeping count in m_calls of the calls still
 * open. Every method makes a Call, which raises the count, and passes on the completion that the
 * Call's ending() makes from the caller's.
 */
#include "librarycallwatch.h"

namespace hgs::win32 {

// The open flag lives on the heap behind a shared pointer, so every holder of that pointer sees
// the same state.
LibraryCallWatch::Call::Call(LibraryCallWatch& watch)
    : m_watch(watch), m_open(std::make_shared<bool>(true))
{
    ++m_watch.m_calls;
}

void LibraryCallWatch::Call::end()
{
    // Reads and clears the flag in one step, so a second end() changes nothing: with two calls
    // open, ending one of them twice leaves the count at 1, not 0.
    if (std::exchange(*m_open, false))
        --m_watch.m_calls;
}

void LibraryCallWatch::initDde(std::string_view title, LibraryEvents& events, Returned returned)
{
    // Made before the library is entered, so the call is already counted while initDde runs.
    Call call(*this);
    m_library.initDde(title, events, call.ending(std::move(returned)));
}

void LibraryCallWatch::dapiRegister(std::string_view title, Returned returned)
{
    Call call(*this);
    m_library.dapiRegister(title, call.ending(std::move(returned)));
}

void LibraryCallWatch::dapiGetAllText(std::string_view title, Returned returned)
{
    Call call(*this);
    m_library.dapiGetAllText(title, call.ending(std::move(returned)));
}

void LibraryCallWatch::dapiCommunicate(std::string_view title, std::int32_t number,
                                       std::string target, std::string text,
                                       CommunicateReturned returned)
{
    Call call(*this);
    m_library.dapiCommunicate(title, number, std::move(target), std::move(text),
                              call.ending(std::move(returned)));
}

void LibraryCallWatch::dapiUnregister(std::string_view title, Returned returned)
{
    Call call(*this);
    m_library.dapiUnregister(title, call.ending(std::move(returned)));
}

void LibraryCallWatch::killDde(Returned returned)
{
    Call call(*this);
    m_library.killDde(call.ending(std::move(returned)));
}

} // namespace hgs::win32
