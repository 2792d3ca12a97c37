#pragma once
// A scratch file in memory for the core's tests.

#include "chatcapture.h"

#include <string>
#include <string_view>

namespace hgs::testing {

// A scratch file in memory that gives back what it was given and a CR LF, as a file does; or
// fails at the step it is told to.
class FakeScratchFile final : public ScratchFile {
public:
    enum class Failing { None, Write, Read };

    bool write(std::string_view text, std::u16string& failure) override
    {
        ++writes;
        if (failing == Failing::Write) {
            failure = u"Could not write the scratch file";
            return false;
        }
        content.assign(text);
        content += "\r\n";
        return true;
    }

    bool readBack(std::string& into, std::u16string& failure) override
    {
        if (failing == Failing::Read) {
            // Part of the file, as a read that fails half way leaves it.
            into = content.substr(0, content.size() / 2);
            failure = u"Could not read the scratch file";
            return false;
        }
        into = content;
        return true;
    }

    Failing failing = Failing::None;
    std::string content;
    int writes = 0;
};

} // namespace hgs::testing
