#include "platform/progress/answer_csv.h"

#include "platform/device/date_time_text.h"
#include "platform/device/log.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <system_error>

namespace kr {

namespace {

constexpr std::string_view header =
    "id,time_utc,time,player,game,kind,subjects,given,right,wrong_answer,level,millis";
constexpr std::size_t column_count = 12;

void put_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

// A spreadsheet runs a cell that starts with one of these as a formula; a name is a child's own text.
constexpr std::string_view formula_starts = "=+-@\t\r";

// The player's name as its cell: one that a spreadsheet would run, or that starts with the quote put in
// front of those, gets a quote in front; the reader takes it off again.
std::string name_cell(const std::string& name) {
    if (!name.empty() &&
        (formula_starts.find(name.front()) != std::string_view::npos || name.front() == '\'')) {
        return "'" + name;
    }
    return name;
}

std::string numbers(const std::vector<std::int64_t>& list) {
    std::string text;
    for (const std::int64_t n : list) {
        text += (text.empty() ? "" : " ") + std::to_string(n);
    }
    return text;
}

template <class T> std::optional<T> whole_number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::int64_t>> number_list(std::string_view text) {
    std::vector<std::int64_t> list;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const auto n = whole_number<std::int64_t>(text.substr(0, blank));
        if (!n) {
            return std::nullopt;
        }
        list.push_back(*n);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    return list;
}

// Splits the CSV into rows of fields; nothing when a quote is left open or stray.
std::optional<std::vector<std::vector<std::string>>> rows_of(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"' && field.empty()) {
            for (++i;; ++i) {
                if (i >= text.size()) {
                    return std::nullopt;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                return std::nullopt;
            }
            continue;
        }
        const char c = text[i++];
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i < text.size() && text[i] == '\n') {
                ++i;
            }
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else if (c == '"') {
            return std::nullopt;
        } else {
            field += c;
        }
    }
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::string answers_to_csv(const std::vector<answer_entry>& answers) {
    std::string out(header);
    out += "\r\n";
    for (const answer_entry& e : answers) {
        const std::string when = format_utc_date_time(std::chrono::sys_seconds(std::chrono::seconds(e.time)));
        for (const std::string& field :
             {std::to_string(e.id), when, std::to_string(e.time), name_cell(e.player), e.game, e.kind,
              numbers(e.subjects), numbers(e.given), std::string(e.right ? "1" : "0"), e.wrong_answer,
              std::to_string(e.level), std::to_string(e.millis)}) {
            put_field(out, field);
            out += ',';
        }
        out.back() = '\r';
        out += '\n';
    }
    return out;
}

std::optional<std::vector<answer_entry>> answers_from_csv(std::string_view text) {
    const auto rows = rows_of(text);
    if (!rows || rows->empty()) {
        return std::nullopt;
    }
    std::string first;
    for (const std::string& f : rows->front()) {
        first += (first.empty() ? "" : ",") + f;
    }
    if (first != header) {
        return std::nullopt;
    }
    std::vector<answer_entry> answers;
    for (std::size_t r = 1; r < rows->size(); ++r) {
        const std::vector<std::string>& f = (*rows)[r];
        if (f.size() != column_count) {
            return std::nullopt;
        }
        answer_entry e;
        const auto id = whole_number<std::int64_t>(f[0]);
        const auto time = whole_number<std::int64_t>(f[2]);
        const auto subjects = number_list(f[6]);
        const auto given = number_list(f[7]);
        const auto level = whole_number<std::int32_t>(f[10]);
        const auto millis = whole_number<std::int64_t>(f[11]);
        if (!id || !time || !subjects || !given || (f[8] != "0" && f[8] != "1") || !level || !millis) {
            return std::nullopt;
        }
        e.id = *id;
        e.time = *time;
        e.player = f[3].starts_with('\'') ? f[3].substr(1) : f[3];
        e.game = f[4];
        e.kind = f[5];
        e.subjects = *subjects;
        e.given = *given;
        e.right = f[8] == "1";
        e.wrong_answer = f[9];
        e.level = *level;
        e.millis = *millis;
        answers.push_back(std::move(e));
    }
    return answers;
}

bool write_answer_csv(const std::vector<answer_entry>& answers, const std::filesystem::path& file) {
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << answers_to_csv(answers);
        if (!out.flush()) {
            log_line("kemajuan", "cannot write " + partial.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        log_line("kemajuan", "cannot put the CSV in place at " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

} // namespace kr
