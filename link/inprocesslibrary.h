#pragma once
// The chat library loaded into the card's own process: counted strings out, counted strings in, and
// the three callbacks that the library calls with nothing but its own values. Finding the
// library's functions is the system's; they come here found.

#include "chatlibrary.h"
#include "wadapiabi.h"

#include <vector>

namespace hgs {

class InProcessLibrary final : public ChatLibrary {
public:
    // Calls through the given functions; a missing one does nothing when called. `faults` are
    // what was found wrong while loading the library, told to the events at initDde.
    explicit InProcessLibrary(const wadapi::Functions& functions,
                              std::vector<LinkFault> faults = {});
    ~InProcessLibrary() override;

    // Each call returns before it returns: the library runs on this thread.
    void initDde(std::string_view title, LibraryEvents& events, Returned returned) override;
    void dapiRegister(std::string_view title, Returned returned) override;
    void dapiGetAllText(std::string_view title, Returned returned) override;
    void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                         std::string text, CommunicateReturned returned) override;
    void dapiUnregister(std::string_view title, Returned returned) override;
    void killDde(Returned returned) override;

private:
    wadapi::Functions m_functions;
    std::vector<LinkFault> m_faults;
};

} // namespace hgs
