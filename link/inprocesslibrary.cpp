/*
 * Passes chat calls straight to a table of C function pointers and reports each as finished
 * through its continuation, before the method itself returns. Outgoing texts are wrapped in
 * counted strings; texts coming back pass through three plain callbacks to the events object given
 * to initDde. That object is shared through one global pointer, so it must outlive the span from
 * initDde to killDde or destruction.
 */
#include "inprocesslibrary.h"

#include "countedstring.h"

#include <string_view>
#include <utility>

namespace hgs {

namespace {

using wadapi::CountedString;
using wadapi::inboundText;

// The library calls back with its own values alone, so the callbacks reach the link through
// this one program-wide reference, set while the library is initialised.
LibraryEvents* g_libraryEvents = nullptr;

void WADAPI_CALL DapiStatusCallback(const char* status)
{
    if (g_libraryEvents)
        g_libraryEvents->statusReported(inboundText(status));
}

void WADAPI_CALL DapiIgnoredCallback(const char* text, std::int32_t number, const char* other)
{
    if (g_libraryEvents)
        g_libraryEvents->ignoredReported(inboundText(text), number, inboundText(other));
}

void WADAPI_CALL DapiTextCallback(const char* text)
{
    if (g_libraryEvents)
        g_libraryEvents->textDelivered(inboundText(text));
}

} // namespace

InProcessLibrary::InProcessLibrary(const wadapi::Functions& functions,
                                   std::vector<LinkFault> faults)
    : m_functions(functions), m_faults(std::move(faults))
{}

InProcessLibrary::~InProcessLibrary()
{
    // A callback that comes later finds null and is dropped.
    g_libraryEvents = nullptr;
}

void InProcessLibrary::initDde(std::string_view title, LibraryEvents& events, Returned returned)
{
    // Set before the library is called, since it may call back from inside initDde.
    g_libraryEvents = &events;
    // The list is kept, so a second initDde tells the same faults again.
    for (const LinkFault& fault : m_faults)
        events.linkFailed(fault);
    if (m_functions.initDde) {
        CountedString titleText(title);
        m_functions.initDde(titleText.text(), DapiStatusCallback, DapiIgnoredCallback,
                            DapiTextCallback);
    }
    returned();
}

void InProcessLibrary::dapiRegister(std::string_view title, Returned returned)
{
    if (m_functions.dapiRegister)
        m_functions.dapiRegister(CountedString(title).text());
    returned();
}

void InProcessLibrary::dapiGetAllText(std::string_view title, Returned returned)
{
    if (m_functions.dapiGetAllText)
        m_functions.dapiGetAllText(CountedString(title).text());
    returned();
}

void InProcessLibrary::dapiCommunicate(std::string_view title, std::int32_t number,
                                       std::string target, std::string text,
                                       CommunicateReturned returned)
{
    if (!m_functions.dapiCommunicate) {
        // Without the function, the caller gets both texts back unchanged.
        returned(std::move(target), std::move(text));
        return;
    }
    CountedString titleText(title);
    CountedString targetText(target);
    CountedString messageText(text);
    m_functions.dapiCommunicate(titleText.text(), number, targetText.text(), messageText.text());
    // Read after the call, so that what the library wrote into either buffer reaches the caller.
    returned(targetText.contents(), messageText.contents());
}

void InProcessLibrary::dapiUnregister(std::string_view title, Returned returned)
{
    if (m_functions.dapiUnregister)
        m_functions.dapiUnregister(CountedString(title).text());
    returned();
}

void InProcessLibrary::killDde(Returned returned)
{
    // Called while the events are still set, so callbacks made during shutdown are delivered.
    if (m_functions.killDde)
        m_functions.killDde();
    // Whatever the library might still call back is no longer for us.
    g_libraryEvents = nullptr;
    returned();
}

} // namespace hgs
