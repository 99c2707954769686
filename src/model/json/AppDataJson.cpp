/*
 * Converts AppData to and from its stored JSON text. The write functions emit each record's keys
 * in byte order and skip optional fields that are empty, and writeAppData drives them through one
 * Writer. Reading starts at readAppData and walks the parsed document downward. Each reader gets a
 * Path extended by child or element, so a failure deep inside names where it happened. A failure
 * throws DecodeFailure, which decodeAppData and decodeAppDataInPlace catch and return as a
 * DecodingError, so the caller gets either a whole AppData or an error.
 */
#include "model/json/AppDataJson.hpp"

#include "model/json/JsonReader.hpp"
#include "model/json/JsonWriter.hpp"

namespace penwright::json {
namespace {

// ---- writing (keys in byte order) ----

void writeFieldTypeMap(Writer& w, const std::map<FieldType, std::string>& values) {
    // The map becomes one flat array of alternating raw type names and texts, [type1, text1,
    // type2, text2, …], in the map's FieldType order rather than the order of the names;
    // readFieldTypeMap undoes this pairwise.
    w.StartArray();
    for (const auto& [type, text] : values) {
        writeString(w, rawValue(type));
        writeString(w, text);
    }
    w.EndArray();
}

void writeProfile(Writer& w, const UserProfile& p) {
    w.StartObject();
    writeKey(w, "customValues");
    w.StartObject();
    // The labels come out in std::map order, which for std::string keys is byte order, so this
    // nested object also keeps its keys sorted.
    for (const auto& [label, text] : p.customValues) {
        writeKey(w, label);
        writeString(w, text);
    }
    w.EndObject();
    writeKey(w, "displayName");
    writeString(w, p.displayName);
    writeKey(w, "id");
    writeUuid(w, p.id);
    writeKey(w, "kind");
    writeString(w, rawValue(p.kind));
    writeKey(w, "updatedAt");
    writeInstant(w, p.updatedAt);
    writeKey(w, "values");
    writeFieldTypeMap(w, p.values);
    w.EndObject();
}

void writeSemanticValue(Writer& w, const SemanticValue& v) {
    w.StartObject();
    writeKey(w, "confidence");
    w.Int64(v.confidence);
    writeKey(w, "id");
    writeUuid(w, v.id);
    writeKey(w, "type");
    writeString(w, rawValue(v.type));
    writeKey(w, "value");
    writeString(w, v.value);
    w.EndObject();
}

void writeClipboardEntry(Writer& w, const ClipboardEntry& e) {
    w.StartObject();
    writeKey(w, "createdAt");
    writeInstant(w, e.createdAt);
    // An absent optional is left out entirely rather than written as null; the reader's
    // optionalMember treats a missing key and null alike, so both forms read back as absent.
    if (e.groupID) {
        writeKey(w, "groupID");
        writeUuid(w, *e.groupID);
    }
    writeKey(w, "id");
    writeUuid(w, e.id);
    writeKey(w, "isPinned");
    w.Bool(e.isPinned);
    writeKey(w, "isSensitive");
    w.Bool(e.isSensitive);
    writeKey(w, "originalText");
    writeString(w, e.originalText);
    if (e.richText) {
        writeKey(w, "richText");
        // Rich text is raw bytes, so it is stored as a Base64 string and decoded by readBase64 on
        // the way back.
        writeBase64(w, *e.richText);
    }
    if (e.sourceApplicationName) {
        writeKey(w, "sourceApplicationName");
        writeString(w, *e.sourceApplicationName);
    }
    if (e.sourceBundleIdentifier) {
        writeKey(w, "sourceBundleIdentifier");
        writeString(w, *e.sourceBundleIdentifier);
    }
    writeKey(w, "values");
    w.StartArray();
    for (const auto& value : e.values) {
        writeSemanticValue(w, value);
    }
    w.EndArray();
    writeKey(w, "wasTruncated");
    w.Bool(e.wasTruncated);
    w.EndObject();
}

void writeLearnedMapping(Writer& w, const LearnedMapping& m) {
    w.StartObject();
    if (m.applicationBundleIdentifier) {
        writeKey(w, "applicationBundleIdentifier");
        writeString(w, *m.applicationBundleIdentifier);
    }
    writeKey(w, "createdAt");
    writeInstant(w, m.createdAt);
    if (m.customValueKey) {
        writeKey(w, "customValueKey");
        writeString(w, *m.customValueKey);
    }
    writeKey(w, "fieldType");
    writeString(w, rawValue(m.fieldType));
    writeKey(w, "id");
    writeUuid(w, m.id);
    writeKey(w, "normalizedHint");
    writeString(w, m.normalizedHint);
    writeKey(w, "useCount");
    w.Int64(m.useCount);
    w.EndObject();
}

void writeActivityRecord(Writer& w, const ActivityRecord& r) {
    w.StartObject();
    writeKey(w, "action");
    writeString(w, rawValue(r.action));
    if (r.applicationName) {
        writeKey(w, "applicationName");
        writeString(w, *r.applicationName);
    }
    writeKey(w, "fieldType");
    writeString(w, rawValue(r.fieldType));
    writeKey(w, "id");
    writeUuid(w, r.id);
    writeKey(w, "result");
    writeString(w, r.result);
    if (r.source) {
        writeKey(w, "source");
        writeString(w, rawValue(*r.source));
    }
    writeKey(w, "timestamp");
    writeInstant(w, r.timestamp);
    w.EndObject();
}

void writeSettings(Writer& w, const AppSettings& s) {
    w.StartObject();
    writeKey(w, "automaticFocusedFieldFill");
    w.Bool(s.automaticFocusedFieldFill);
    writeKey(w, "automaticUpdateCheck");
    w.Bool(s.automaticUpdateCheck);
    writeKey(w, "captureRichText");
    w.Bool(s.captureRichText);
    writeKey(w, "historyLimit");
    w.Int64(s.historyLimit);
    writeKey(w, "isPaused");
    w.Bool(s.isPaused);
    writeKey(w, "launchAtLogin");
    w.Bool(s.launchAtLogin);
    writeKey(w, "maskSensitiveValues");
    w.Bool(s.maskSensitiveValues);
    if (s.remoteDesktopRestoreToken) {
        writeKey(w, "remoteDesktopRestoreToken");
        writeString(w, *s.remoteDesktopRestoreToken);
    }
    writeKey(w, "retention");
    writeString(w, rawValue(s.retention));
    writeKey(w, "showDockIcon");
    w.Bool(s.showDockIcon);
    writeKey(w, "showFillConfirmation");
    w.Bool(s.showFillConfirmation);
    writeKey(w, "useOCRFallback");
    w.Bool(s.useOCRFallback);
    w.EndObject();
}

// Shared by writeAppData for its four record lists; writeOne is called once per item in vector
// order, so stored order matches memory order.
template <class T, class WriteOne>
void writeArray(Writer& w, const std::vector<T>& items, WriteOne writeOne) {
    w.StartArray();
    for (const auto& item : items) {
        writeOne(w, item);
    }
    w.EndArray();
}

// ---- reading ----

std::map<FieldType, std::string> readFieldTypeMap(const Value& value, const Path& path) {
    requireArray(value, path);
    // Each type needs a text after it, so an odd count such as three elements cannot be paired and
    // fails before anything is read.
    if (value.Size() % 2 != 0) {
        fail(path, "a FieldType-keyed array needs an even number of elements");
    }
    std::map<FieldType, std::string> result;
    for (rapidjson::SizeType i = 0; i < value.Size(); i += 2) {
        const FieldType type = readEnum<FieldType>(value[i], path.element(i));
        // A type that appears twice keeps the text of its last pair.
        result[type] = readString(value[i + 1], path.element(i + 1));
    }
    return result;
}

std::map<std::string, std::string> readStringMap(const Value& value, const Path& path) {
    requireObject(value, path);
    std::map<std::string, std::string> result;
    for (const auto& member : value.GetObject()) {
        // The key is built with its explicit length, so a key containing an embedded NUL is kept
        // whole; a repeated key keeps the last member's text.
        std::string key(member.name.GetString(), member.name.GetStringLength());
        result[key] = readString(member.value, path.child(key));
    }
    return result;
}

template <class T, class ReadOne>
std::vector<T> readArray(const Value& value, const Path& path, ReadOne readOne) {
    requireArray(value, path);
    std::vector<T> result;
    // One allocation sized to the JSON array, since every element becomes exactly one item or the
    // whole read throws.
    result.reserve(value.Size());
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        result.push_back(readOne(value[i], path.element(i)));
    }
    return result;
}

UserProfile readProfile(const Value& o, const Path& path) {
    requireObject(o, path);
    UserProfile p;
    // Required keys are read in this order, so when several are wrong the error names the first
    // one checked here, not the first one in the text.
    p.id = readUuid(requiredMember(o, path, "id"), path.child("id"));
    p.kind = readEnum<ProfileKind>(requiredMember(o, path, "kind"), path.child("kind"));
    p.displayName = readString(requiredMember(o, path, "displayName"), path.child("displayName"));
    p.values = readFieldTypeMap(requiredMember(o, path, "values"), path.child("values"));
    p.customValues =
        readStringMap(requiredMember(o, path, "customValues"), path.child("customValues"));
    p.updatedAt = readInstant(requiredMember(o, path, "updatedAt"), path.child("updatedAt"));
    return p;
}

SemanticValue readSemanticValue(const Value& o, const Path& path) {
    requireObject(o, path);
    SemanticValue v;
    v.id = readUuid(requiredMember(o, path, "id"), path.child("id"));
    v.type = readEnum<FieldType>(requiredMember(o, path, "type"), path.child("type"));
    v.value = readString(requiredMember(o, path, "value"), path.child("value"));
    v.confidence = readInteger(requiredMember(o, path, "confidence"), path.child("confidence"));
    return v;
}

// Lenient: only originalText is required.
ClipboardEntry readClipboardEntry(const Value& o, const Path& path, Instant readingTime) {
    requireObject(o, path);
    ClipboardEntry e;
    e.originalText =
        readString(requiredMember(o, path, "originalText"), path.child("originalText"));
    const auto id = readOptional(o, path, "id", readUuid);
    // An entry stored without an id gets a fresh random one, so decoding the same text twice gives
    // that entry different ids.
    e.id = id ? *id : Uuid::random();
    e.richText = readOptional(o, path, "richText", readBase64);
    // A missing or null "values" leaves the list empty; a present one must be an array of complete
    // SemanticValue objects.
    if (const Value* values = optionalMember(o, "values")) {
        e.values = readArray<SemanticValue>(*values, path.child("values"), readSemanticValue);
    }
    // readingTime supplies the creation time of an entry stored without one, so such entries
    // appear to have been created when the data was read.
    e.createdAt = readOptional(o, path, "createdAt", readInstant).value_or(readingTime);
    e.sourceApplicationName = readOptional(o, path, "sourceApplicationName", readString);
    e.sourceBundleIdentifier = readOptional(o, path, "sourceBundleIdentifier", readString);
    e.isPinned = readOptional(o, path, "isPinned", readBool).value_or(false);
    e.isSensitive = readOptional(o, path, "isSensitive", readBool).value_or(false);
    e.groupID = readOptional(o, path, "groupID", readUuid);
    e.wasTruncated = readOptional(o, path, "wasTruncated", readBool).value_or(false);
    return e;
}

LearnedMapping readLearnedMapping(const Value& o, const Path& path) {
    requireObject(o, path);
    LearnedMapping m;
    m.id = readUuid(requiredMember(o, path, "id"), path.child("id"));
    m.normalizedHint =
        readString(requiredMember(o, path, "normalizedHint"), path.child("normalizedHint"));
    m.fieldType =
        readEnum<FieldType>(requiredMember(o, path, "fieldType"), path.child("fieldType"));
    m.applicationBundleIdentifier =
        readOptional(o, path, "applicationBundleIdentifier", readString);
    m.createdAt = readInstant(requiredMember(o, path, "createdAt"), path.child("createdAt"));
    m.useCount = readInteger(requiredMember(o, path, "useCount"), path.child("useCount"));
    m.customValueKey = readOptional(o, path, "customValueKey", readString);
    return m;
}

ActivityRecord readActivityRecord(const Value& o, const Path& path) {
    requireObject(o, path);
    ActivityRecord r;
    r.id = readUuid(requiredMember(o, path, "id"), path.child("id"));
    r.timestamp = readInstant(requiredMember(o, path, "timestamp"), path.child("timestamp"));
    r.action = readEnum<ActivityAction>(requiredMember(o, path, "action"), path.child("action"));
    r.fieldType =
        readEnum<FieldType>(requiredMember(o, path, "fieldType"), path.child("fieldType"));
    r.source = readOptional(o, path, "source", readEnum<CandidateSource>);
    r.applicationName = readOptional(o, path, "applicationName", readString);
    r.result = readString(requiredMember(o, path, "result"), path.child("result"));
    return r;
}

// Every key is optional; missing ones keep their defaults.
AppSettings readSettings(const Value& o, const Path& path) {
    requireObject(o, path);
    AppSettings s;
    // Each call keeps the AppSettings default already in target when the key is missing or null,
    // and overwrites it only with a boolean that is present; a present non-boolean still fails.
    auto flag = [&](std::string_view key, bool& target) {
        target = readOptional(o, path, key, readBool).value_or(target);
    };
    s.retention =
        readOptional(o, path, "retention", readEnum<RetentionPolicy>).value_or(s.retention);
    flag("launchAtLogin", s.launchAtLogin);
    flag("automaticUpdateCheck", s.automaticUpdateCheck);
    flag("automaticFocusedFieldFill", s.automaticFocusedFieldFill);
    flag("useOCRFallback", s.useOCRFallback);
    flag("captureRichText", s.captureRichText);
    flag("maskSensitiveValues", s.maskSensitiveValues);
    flag("showFillConfirmation", s.showFillConfirmation);
    flag("showDockIcon", s.showDockIcon);
    s.historyLimit = readOptional(o, path, "historyLimit", readInteger).value_or(s.historyLimit);
    flag("isPaused", s.isPaused);
    // No default here: a missing or null token leaves the field empty.
    s.remoteDesktopRestoreToken = readOptional(o, path, "remoteDesktopRestoreToken", readString);
    return s;
}

AppData readAppData(const Value& o, const Path& path, Instant readingTime) {
    requireObject(o, path);
    AppData d;
    // Every top-level key is required; schemaVersion is only read here and is not compared with
    // anything.
    d.schemaVersion =
        readInteger(requiredMember(o, path, "schemaVersion"), path.child("schemaVersion"));
    d.profiles = readArray<UserProfile>(requiredMember(o, path, "profiles"), path.child("profiles"),
                                        readProfile);
    d.activeProfileID =
        readUuid(requiredMember(o, path, "activeProfileID"), path.child("activeProfileID"));
    d.clipboard =
        readArray<ClipboardEntry>(requiredMember(o, path, "clipboard"), path.child("clipboard"),
                                  [readingTime](const Value& v, const Path& p) {
                                      return readClipboardEntry(v, p, readingTime);
                                  });
    d.activity = readArray<ActivityRecord>(requiredMember(o, path, "activity"),
                                           path.child("activity"), readActivityRecord);
    d.learnedMappings =
        readArray<LearnedMapping>(requiredMember(o, path, "learnedMappings"),
                                  path.child("learnedMappings"), readLearnedMapping);
    d.settings = readSettings(requiredMember(o, path, "settings"), path.child("settings"));
    d.onboardingCompleted =
        readBool(requiredMember(o, path, "onboardingCompleted"), path.child("onboardingCompleted"));
    return d;
}

// A little more than the text will take: the strings' lengths and each record's fixed part.
std::size_t estimatedSize(const AppData& d) {
    // Example: an empty AppData gives 4096. One clipboard entry with 800 bytes of text, no rich
    // text, no sources and no values adds 400 + 800 + 100 = 1300, for 5396 in all.
    constexpr std::size_t perRecord = 400; // keys, identifiers, dates, flags
    std::size_t size = 4096 + perRecord * (d.activity.size() + d.learnedMappings.size());
    for (const ClipboardEntry& e : d.clipboard) {
        // The extra eighth of each string's length allows for characters that JSON writes as
        // escapes.
        size += perRecord + e.originalText.size() + e.originalText.size() / 8;
        // Base64 turns every 3 bytes into 4 characters: 300 bytes of rich text add 300 * 4 / 3 + 4
        // = 404, room for the 400 characters plus quotes.
        size += e.richText ? e.richText->size() * 4 / 3 + 4 : 0;
        size += e.sourceApplicationName ? e.sourceApplicationName->size() : 0;
        size += e.sourceBundleIdentifier ? e.sourceBundleIdentifier->size() : 0;
        for (const SemanticValue& v : e.values) {
            // 160 covers a semantic value's keys, id, type and confidence; only its text grows
            // with the data.
            size += 160 + v.value.size() + v.value.size() / 8;
        }
    }
    for (const UserProfile& p : d.profiles) {
        size += perRecord;
        for (const auto& [type, text] : p.values) {
            size += 40 + text.size() + text.size() / 8;
        }
        for (const auto& [label, text] : p.customValues) {
            size += 8 + label.size() + text.size() + text.size() / 8;
        }
    }
    for (const ActivityRecord& r : d.activity) {
        // Activity records and learned mappings already have perRecord in the base, so only their
        // strings are added here.
        size += r.result.size() + (r.applicationName ? r.applicationName->size() : 0);
    }
    for (const LearnedMapping& m : d.learnedMappings) {
        size += m.normalizedHint.size() +
                (m.applicationBundleIdentifier ? m.applicationBundleIdentifier->size() : 0) +
                (m.customValueKey ? m.customValueKey->size() : 0);
    }
    return size;
}

void writeAppData(Writer& w, const AppData& d) {
    w.StartObject();
    // The top-level keys are written in byte order too, whereas readAppData reads them in its own
    // order; the parsed object is looked up by key, so the two orders need not match.
    writeKey(w, "activeProfileID");
    writeUuid(w, d.activeProfileID);
    writeKey(w, "activity");
    writeArray(w, d.activity, writeActivityRecord);
    writeKey(w, "clipboard");
    writeArray(w, d.clipboard, writeClipboardEntry);
    writeKey(w, "learnedMappings");
    writeArray(w, d.learnedMappings, writeLearnedMapping);
    writeKey(w, "onboardingCompleted");
    w.Bool(d.onboardingCompleted);
    writeKey(w, "profiles");
    writeArray(w, d.profiles, writeProfile);
    writeKey(w, "schemaVersion");
    w.Int64(d.schemaVersion);
    writeKey(w, "settings");
    writeSettings(w, d.settings);
    w.EndObject();
}

} // namespace

std::string encodeAppData(const AppData& d) {
    StringBuffer buffer;
    encodeAppData(d, buffer);
    // The text is copied out of the buffer into the returned string.
    return std::string(buffer.GetString(), buffer.GetSize());
}

void encodeAppData(const AppData& d, StringBuffer& out) {
    // The estimate is reserved before the Writer starts, so a buffer that already holds text keeps
    // it and the new text is appended after it.
    out.Reserve(out.GetSize() + estimatedSize(d));
    Writer w(out);
    writeAppData(w, d);
}

std::string encodeClipboardEntry(const ClipboardEntry& entry) {
    StringBuffer buffer;
    Writer w(buffer);
    // No reserve here: a single entry is small, and this text is not the one the header's in-place
    // buffer is meant for.
    writeClipboardEntry(w, entry);
    return std::string(buffer.GetString(), buffer.GetSize());
}

Expected<AppData, DecodingError> decodeAppData(std::string_view text, Instant readingTime) {
    Document document;
    // A syntax error is returned before any reading, and its message comes from parseDocument
    // unchanged.
    if (auto error = parseDocument(document, text)) {
        return unexpected(DecodingError{std::move(*error)});
    }
    try {
        // Path{} renders as "document"; its direct children render bare, so a missing id in the
        // third clipboard entry reports "clipboard[2].id: missing required key".
        return readAppData(document, Path{}, readingTime);
    } catch (const DecodeFailure& failure) {
        return unexpected(DecodingError{failure.message});
    }
}

Expected<AppData, DecodingError> decodeAppDataInPlace(std::span<char> text, Instant readingTime) {
    Document document;
    // The document's strings point into text, but every reader copies or converts what it takes,
    // so the returned AppData does not depend on text after this call.
    if (auto error = parseDocumentInPlace(document, text)) {
        return unexpected(DecodingError{std::move(*error)});
    }
    try {
        return readAppData(document, Path{}, readingTime);
    } catch (const DecodeFailure& failure) {
        return unexpected(DecodingError{failure.message});
    }
}

} // namespace penwright::json
