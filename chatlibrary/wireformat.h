#pragma once
// The wire between the card and the bridge program: the bridge's standard input carries requests,
// its standard output the library's callbacks and the end of each call. Plain C++, so that the
// card and the 32-bit Windows bridge build the same definition.
//
// A frame, all numbers little-endian:
//
//   +----------------+------+---------+---------+-----
//   | u32 bodyLength | kind | field 1 | field 2 | ...
//   +----------------+------+---------+---------+-----
//                    |<------ bodyLength bytes ------>|
//
//   number field:  i32
//   text field:    u32 byteCount, then byteCount bytes (any values, zero bytes included)
//
// Each kind has a fixed list of fields (kindShape). A frame whose body is shorter or longer than
// its fields, whose kind is unknown, or whose length passes a bound is malformed, and a malformed
// frame ends the link.
//
// One request at a time: the card sends a request and reads until its end (CallEnd, or
// CommunicateEnd for DapiCommunicate), handing on every callback frame that comes before it.
// Callback frames may also come while no request runs. The bridge's first frame is Hello.
//
// The shared text area: a file that the card makes and maps, named to the bridge on its command
// line (--text-area PATH), which maps it too and says in Hello how many of its bytes it uses (0:
// none). A chat text of at least kAreaTextMinBytes that the library delivers while a request runs
// may then be copied into the area instead of through the pipe: the texts of one request lie one
// behind the other from offset 0, and TextInArea says where. The card reads each before it
// sends its next request, when the bridge starts again from 0. A text that does not fit, or that
// comes between requests, goes through the pipe as before.

#include "wadapiabi.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace hgs::wire {

// One text on the wire: far more than any chat the client keeps (a million lines of 60 bytes
// are about 57 MiB), and little enough that a reader may hold it.
inline constexpr std::uint32_t kMaxTextBytes = 64u * 1024u * 1024u;
// The largest legal body: DapiCommunicate's three texts, their counts and a number.
inline constexpr std::uint32_t kMaxBodyBytes = 1 + 4 + 3 * (4 + kMaxTextBytes);
inline constexpr std::uint32_t kLengthBytes = 4;

// Raised when the frames change in a way that an older peer would misread.
inline constexpr std::int32_t kWireVersion = 2;

// The shared text area's size: room for any one text that the wire takes.
inline constexpr std::uint32_t kAreaBytes = kMaxTextBytes;
// A shorter text goes through the pipe: for it the copy there costs less than the pages it
// would touch in the area.
inline constexpr std::uint32_t kAreaTextMinBytes = 64u * 1024u;

enum class Kind : std::uint8_t {
    // card -> bridge
    InitDde = 1,     // title
    DapiRegister,    // title
    DapiGetAllText,  // title
    DapiCommunicate, // title, number, target, text
    DapiUnregister,  // title
    KillDde,         // -
    // bridge -> card
    // wire version, functions found (bit i: Function i), text area bytes in use, what was loaded
    // or why not
    Hello = 0x40,
    Status,         // status
    Ignored,        // text, number, other
    Text,           // text
    CallEnd,        // return value
    CommunicateEnd, // return value, target and text as the library left its copies
    TextInArea,     // offset, byte count: a delivered text that lies in the shared text area
};

// The library's six functions in the order of wadapi::kFunctionNames, as bits of Hello's second
// number.
enum class Function : unsigned {
    InitDde,
    DapiRegister,
    DapiGetAllText,
    DapiCommunicate,
    DapiUnregister,
    KillDde,
};
inline constexpr unsigned kFunctionCount = unsigned(wadapi::kFunctionNames.size());
inline constexpr std::int32_t kAllFunctions = (1 << kFunctionCount) - 1;

inline constexpr std::int32_t functionBit(Function function)
{
    return std::int32_t(1) << unsigned(function);
}

// A kind's fields in order: 'N' a number, 'T' a text; nothing for a kind that does not exist.
inline constexpr std::optional<std::string_view> kindShape(Kind kind)
{
    switch (kind) {
    case Kind::InitDde:
    case Kind::DapiRegister:
    case Kind::DapiGetAllText:
    case Kind::DapiUnregister:
    case Kind::Status:
    case Kind::Text:
        return "T";
    case Kind::DapiCommunicate:
        return "TNTT";
    case Kind::KillDde:
        return "";
    case Kind::Hello:
        return "NNNT";
    case Kind::Ignored:
        return "TNT";
    case Kind::CallEnd:
        return "N";
    case Kind::TextInArea:
        return "NN";
    case Kind::CommunicateEnd:
        return "NTT";
    }
    return std::nullopt;
}

} // namespace hgs::wire
