/*
 * Turns a Reply into the JSON text that is sent. Callers fill in plain values; writeReply()
 * complements the header numbers and base64-encodes the record values as it writes, so neither may
 * be encoded beforehand. recordByList() prepares a stored row for this by putting its values in
 * list order.
 */
#include "devserver/Reply.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "devserver/Base64.h"

namespace devserver {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The explicit length keeps zero bytes inside the text.
void writeString(Writer& writer, const std::string& text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeRecord(Writer& writer, const ReplyRecord& record) {
    writer.StartObject();
    for (const auto& [name, value] : record) {
        writeString(writer, name);
        writeString(writer, base64Encode(value));
    }
    writer.EndObject();
}

}  // namespace

// The empty record makes "param" come out as [{}] and not as [].
Reply Reply::ack(int api, int cd) {
    Reply reply;
    reply.phpId = api;
    reply.cd = cd;
    reply.records.emplace_back();
    return reply;
}

// Keys the record holds outside the list are dropped.
ReplyRecord recordByList(const Record& record, int list) {
    ReplyRecord out;
    const auto& keys = keyList(list);
    out.reserve(keys.size());
    for (const std::string_view key : keys) {
        const std::string_view name = memberName(key);
        if (record.has(name))
            out.emplace_back(name, record.text(name));
        else
            out.emplace_back(name, isTextKey(key) ? "" : "0");
    }
    return out;
}

std::string writeReply(const Reply& reply) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("php_id");
    // ~n equals -n - 1, so API 5 is written as -6 and a status of 0 as -1.
    writer.Int(~reply.phpId);
    writer.Key("status");
    writer.Int(~reply.status);
    writer.Key("err_no");
    writer.Int(~reply.errorId);
    writer.Key("res_id");
    writer.Int(~reply.list);
    writer.Key("cd");
    // Not complemented here: the value is echoed in the form in which the request carried it.
    writer.Int(reply.cd);
    // A maintenance text takes precedence over param and records. Even an empty one counts, since
    // the test is whether it is set.
    if (reply.maintenanceText) {
        writer.Key("param");
        writer.StartObject();
        writer.Key("mente_text");
        writeString(writer, base64Encode(*reply.maintenanceText));
        writer.EndObject();
    } else {
        switch (reply.param) {
            case Reply::Param::Array:
                writer.Key("param");
                writer.StartArray();
                for (const ReplyRecord& record : reply.records)
                    writeRecord(writer, record);
                writer.EndArray();
                break;
            case Reply::Param::Object:
                writer.Key("param");
                writeRecord(writer, reply.records.empty() ? ReplyRecord{} : reply.records.front());
                break;
            case Reply::Param::Raw:
                writer.Key("param");
                // The text is copied without being parsed, so it must be valid JSON for the whole
                // reply to be.
                writer.RawValue(reply.rawParam.data(), reply.rawParam.size(), rapidjson::kObjectType);
                break;
            case Reply::Param::Absent:
                break;
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace devserver
