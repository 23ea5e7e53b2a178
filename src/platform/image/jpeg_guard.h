#pragma once
// A check of JPEG bytes before stb_image sees them. The stb_image of this platform (2.27) goes
// outside its Huffman tables in two ways any downloaded file can cause: a table declaring more
// than 256 codes is written past its end, and a scan using a table no segment defined reads
// uninitialised memory as one. And it decodes every scan it is given, each a pass over the whole
// picture, so a few MB of empty scans cost minutes. Such bytes are refused here. The check walks
// the segments as the decoder does, so every segment it would read as a table or a scan is seen.

#include <string_view>

namespace stuntline {

// Why `bytes`, a JPEG (starting with the start-of-image marker, after any fill bytes), would take
// the decoder outside its tables or hold it for more than `maxScans` scans; nullptr for anything
// else, well-formed or not (the decoder judges the rest).
const char* jpegProblem(std::string_view bytes, int maxScans);

} // namespace stuntline
