/*
 * Converts a ClipboardCandidate to and from JSON text, with the object reader and writer doing the
 * work and the string functions wrapping them.
 */
#include "fill/ClipboardCandidateJson.hpp"

namespace penwright::json {

void writeClipboardCandidate(Writer& w, const ClipboardCandidate& c) {
    w.StartObject();
    // Keys are written in sorted order; the reader looks each up by name, so the order it reads
    // them in does not matter.
    writeKey(w, "createdAt");
    writeInstant(w, c.createdAt);
    writeKey(w, "fieldType");
    writeString(w, rawValue(c.fieldType));
    writeKey(w, "id");
    writeUuid(w, c.id);
    writeKey(w, "value");
    writeString(w, c.value);
    w.EndObject();
}

ClipboardCandidate readClipboardCandidate(const Value& o, const Path& path) {
    requireObject(o, path);
    ClipboardCandidate c;
    // path.child carries the member's name into any failure reported while reading it.
    c.id = readUuid(requiredMember(o, path, "id"), path.child("id"));
    c.value = readString(requiredMember(o, path, "value"), path.child("value"));
    c.fieldType =
        readEnum<FieldType>(requiredMember(o, path, "fieldType"), path.child("fieldType"));
    c.createdAt = readInstant(requiredMember(o, path, "createdAt"), path.child("createdAt"));
    return c;
}

std::string encodeClipboardCandidate(const ClipboardCandidate& candidate) {
    StringBuffer buffer;
    Writer w(buffer);
    writeClipboardCandidate(w, candidate);
    return std::string(buffer.GetString(), buffer.GetSize());
}

Expected<ClipboardCandidate, DecodingError> decodeClipboardCandidate(std::string_view text) {
    Document document;
    // Text that does not parse returns its parse error; only a DecodeFailure thrown while reading
    // becomes a DecodingError, any other exception passes through.
    if (auto error = parseDocument(document, text)) {
        return unexpected(DecodingError{std::move(*error)});
    }
    try {
        return readClipboardCandidate(document, Path{});
    } catch (const DecodeFailure& failure) {
        return unexpected(DecodingError{failure.message});
    }
}

} // namespace penwright::json
