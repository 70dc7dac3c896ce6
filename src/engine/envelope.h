// The save-file envelope: a binary object-serialization stream whose only object is one string.
//
//   00 | root id 1 | header id -1 | major 1 | minor 0      serialization header (17 bytes)
//   06 | object id 1 | length (7-bit groups) | UTF-8 text string object record
//   0B                                                      message end
//
// All int32 values are little-endian. The text is the record's JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dw {

// text must be shorter than 2 GiB, the largest length the format can carry.
std::string WrapEnvelope(std::string_view text);
// The same into out, replacing its content and keeping its capacity.
void WrapEnvelope(std::string_view text, std::string& out);

// An envelope written in place, the text straight after its opening, so that the text is never
// copied. BeginEnvelope writes the opening over the start of out, with room for the length of a
// text of about expectedTextBytes, and returns where the text starts; out keeps the rest of its
// bytes (at least it grows to hold the opening), so that a buffer reused from save to save is
// written over rather than cleared and filled. The caller then writes the text from there and
// cuts out to its end; EndEnvelope writes the length (moving the text when its length takes
// more or fewer bytes than were set aside) and appends the message end.
std::size_t BeginEnvelope(std::string& out, std::size_t expectedTextBytes);
void EndEnvelope(std::string& out, std::size_t textStart);

// Accepts exactly the form above and nothing else; on failure text is left alone and error says
// what is wrong and where.
bool UnwrapEnvelope(std::string_view bytes, std::string* text, std::string* error);
// The same, with text a view into bytes instead of a copy.
bool UnwrapEnvelope(std::string_view bytes, std::string_view* text, std::string* error);

}  // namespace dw
