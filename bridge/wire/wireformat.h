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
inline constexpr std::int32_t kWireVersion = 1;

enum class Kind : std::uint8_t {
    // card -> bridge
    InitDde = 1,     // title
    DapiRegister,    // title
    DapiGetAllText,  // title
    DapiCommunicate, // title, number, target, text
    DapiUnregister,  // title
    KillDde,         // -
    // bridge -> card
    Hello = 0x40,   // wire version, functions found (bit i: Function i), what was loaded or why not
    Status,         // status
    Ignored,        // text, number, other
    Text,           // text
    CallEnd,        // return value
    CommunicateEnd, // return value, target and text as the library left its copies
};

// The library's six functions, as bits of Hello's second number.
enum class Function : unsigned {
    InitDde,
    DapiRegister,
    DapiGetAllText,
    DapiCommunicate,
    DapiUnregister,
    KillDde,
};
inline constexpr unsigned kFunctionCount = 6;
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
        return "NNT";
    case Kind::Ignored:
        return "TNT";
    case Kind::CallEnd:
        return "N";
    case Kind::CommunicateEnd:
        return "NTT";
    }
    return std::nullopt;
}

} // namespace hgs::wire
