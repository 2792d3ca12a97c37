// Arbitrary bytes from the bridge, fed to the frame reader in pieces whose sizes the input also
// chooses: no read past a buffer, and every frame the reader gives back encodes to the very bytes
// it came from.

#include "wirecodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the piece size, the rest is the stream.
    const std::size_t piece = std::size_t(data[0]) + 1;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    hgs::wire::FrameReader reader;
    std::string consumed;
    std::size_t given = 0;
    hgs::wire::Frame frame;
    while (given < length) {
        const std::size_t take = std::min(piece, length - given);
        reader.append(stream + given, take);
        given += take;
        hgs::wire::FrameReader::Result result;
        while ((result = reader.next(frame)) == hgs::wire::FrameReader::Result::Frame) {
            if (!hgs::wire::encodeFrame(frame, consumed))
                std::abort();
        }
        if (result == hgs::wire::FrameReader::Result::Malformed)
            break;
    }
    // The frames taken are the stream's first bytes, exactly.
    if (consumed.compare(0, consumed.size(), stream, std::min(consumed.size(), length)) != 0 ||
        consumed.size() > length)
        std::abort();
    return 0;
}
