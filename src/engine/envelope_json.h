// The bytes of a save file: a record's JSON written straight into the envelope.
#pragma once

#include <cstddef>
#include <string>

#include "engine/envelope.h"
#include "engine/json_record.h"

namespace dw {

// Replaces out's content with the save file of record, writing over the bytes out already holds
// (see BeginEnvelope). textBytes is the length of the last text of this kind, which sets aside
// the room for the length prefix, and becomes this one's.
template <json::Record T>
void EncodeSaveFile(std::string& out, const T& record, std::size_t& textBytes) {
    const std::size_t textStart = BeginEnvelope(out, textBytes);
    WriteJson(out, textStart, record);
    textBytes = out.size() - textStart;
    EndEnvelope(out, textStart);
}

}  // namespace dw
