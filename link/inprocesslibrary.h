#pragma once
// The chat library loaded into the card's own process: counted strings out, counted strings in, and
// the three callbacks that the library calls with nothing but its own values.

#include "chatlibrary.h"
#include "wadapiabi.h"

#include <QList>

namespace hgs {

class InProcessLibrary final : public ChatLibrary {
public:
    // Calls through the given functions; a missing one does nothing when called. `faults` are
    // what was found wrong while loading the library, told to the events at initDde.
    explicit InProcessLibrary(const wadapi::Functions& functions, QList<LinkFault> faults = {});
    ~InProcessLibrary() override;

    // Each call returns before it returns: the library runs on this thread.
    void initDde(const QByteArray& title, LibraryEvents& events, Returned returned) override;
    void dapiRegister(const QByteArray& title, Returned returned) override;
    void dapiGetAllText(const QByteArray& title, Returned returned) override;
    void dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray target,
                         QByteArray text, CommunicateReturned returned) override;
    void dapiUnregister(const QByteArray& title, Returned returned) override;
    void killDde(Returned returned) override;

private:
    wadapi::Functions m_functions;
    QList<LinkFault> m_faults;
};

} // namespace hgs
