/*
 * Reports how each play step ended, first as text through sayStep and then, if a file is open, as
 * one JSON object on a line of its own. A failed step adds what was expected, what was found and
 * the latest output lines to both forms. Without a successful openJson the record is text only.
 */
#include "host/play_transcript.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

#include "host/host_output.h"

namespace {

constexpr std::size_t kOutputLines = 10;

// The length is passed along, so a value with a zero byte inside is written whole.
void member(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

// Truncation drops the records of an earlier run in the same file. After a failed open, record()
// still works and skips the JSON part.
bool PlayTranscript::openJson(const std::string& file) {
    _json.open(file, std::ios::trunc);
    return static_cast<bool>(_json);
}

void PlayTranscript::record(const PlayStep& step, double gameTime, const StepOutcome& outcome) {
    char time[32];
    std::snprintf(time, sizeof(time), "%.2f s", gameTime);
    const std::string where = step.file + ":" + std::to_string(step.line);
    std::string line = "step     " + where + " " + step.source + ": " + (outcome.ok ? "ok" : "FAILED");
    if (!outcome.note.empty()) {
        line += ", " + outcome.note;
    }
    sayStep(line + " (" + time + ")");
    // Fetched once, before the failure lines are printed, so the text and the JSON list the same
    // output.
    const std::vector<std::string> output =
        outcome.ok ? std::vector<std::string>() : lastOutput(kOutputLines);
    if (!outcome.ok) {
        sayStep("         expected: " + outcome.expected);
        sayStep("         found:    " + outcome.found);
        sayStep("         last output:");
        for (const std::string& text : output) {
            sayStep("           " + text);
        }
    }
    if (!_json.is_open()) {
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    member(writer, "file", step.file);
    writer.Key("line");
    writer.Int(step.line);
    member(writer, "step", step.source);
    writer.Key("time");
    writer.Double(gameTime);
    writer.Key("ok");
    writer.Bool(outcome.ok);
    // Readers of the JSON must treat "note" as optional: it is left out when empty, as the failure
    // members are for an ok step.
    if (!outcome.note.empty()) {
        member(writer, "note", outcome.note);
    }
    if (!outcome.ok) {
        member(writer, "expected", outcome.expected);
        member(writer, "found", outcome.found);
        writer.Key("output");
        writer.StartArray();
        for (const std::string& text : output) {
            writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
        writer.EndArray();
    }
    writer.EndObject();
    _json << buffer.GetString() << '\n';
    // Flushed at each step, so the steps already recorded reach the file even if the process dies
    // in a later one.
    _json.flush();
}
