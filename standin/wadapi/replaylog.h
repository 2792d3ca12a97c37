#pragma once
// A chat that a person saved: every fetch delivers the file's bytes as they stand, so the card
// can be pointed at a real chat log, and every send is appended to a second file.

#include "chat.h"

#include <ostream>
#include <string>

namespace wadapi {

class ReplayLog final : public Chat {
public:
    // Problems with either file are named on `warnings` when they happen.
    ReplayLog(std::string chatPath, std::string sendsPath, std::ostream& warnings);

    bool appendWholeText(std::string& text) override;
    // Appends one line: the target, a tab, the text, a line feed; "\\", tab, CR and LF inside
    // the target or text are written as \\, \t, \r and \n.
    Delivery deliver(std::string_view target, std::string_view text) override;

private:
    std::string m_chatPath;
    std::string m_sendsPath;
    std::ostream& m_warnings;
};

} // namespace wadapi
