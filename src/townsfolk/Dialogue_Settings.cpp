/*
 * Turns the XML of a dialog script into scenes, nodes and answers held by value. Load_text fetches
 * the script by name, Load_name logs a parse failure, and Parse walks the tree with a Reader that
 * keeps the first error. One bad number or boolean refuses the whole script; since nodes are
 * addressed by index, skipping a faulty one would shift those after it. Absent optional elements
 * and attributes leave the defaults in place, and unknown ones are passed over.
 */
#include "townsfolk/Dialogue_Settings.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "engine/content/Content.h"
#include "engine/core/Log.h"

namespace {
// XML Schema white space: space, tab, line feed, carriage return.
std::string_view Trim(std::string_view s) {
    auto isWs = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isWs(s.front())) s.remove_prefix(1);
    while (!s.empty() && isWs(s.back())) s.remove_suffix(1);
    return s;
}

// Every character data child, so text with entities or CDATA sections reads as written.
std::string ContentOf(const pugi::xml_node& element) {
    std::string out;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Its methods return false on the first bad value, and callers pass that straight up, so `error`
// describes the value that stopped the reading.
struct Reader {
    std::string error;

    // `out` is written only on success, so a refused value leaves the default untouched.
    bool Int(const char* what, std::string_view raw, int& out) {
        auto v = ParseXmlInt(raw);
        if (!v) return Fail(std::string("bad integer for ") + what + ": \"" + std::string(raw) + "\"");
        out = *v;
        return true;
    }
    bool Bool(const char* what, std::string_view raw, bool& out) {
        auto v = ParseXmlBool(raw);
        if (!v) return Fail(std::string("bad boolean for ") + what + ": \"" + std::string(raw) + "\"");
        out = *v;
        return true;
    }
    bool Fail(std::string why) {
        // Keeps the earliest message. The constant false result lets a caller report and leave in
        // one statement.
        if (error.empty()) error = std::move(why);
        return false;
    }

    bool ReadAnswer(const pugi::xml_node& e, Answer& a) {
        // A missing attribute skips the conversion and keeps the default, while one that is
        // present but malformed fails the answer.
        if (auto at = e.attribute("tonode"); at && !Int("answer tonode", at.value(), a.tonode)) return false;
        if (auto at = e.attribute("taskaccept"); at && !Bool("taskaccept", at.value(), a.taskaccept)) return false;
        if (auto at = e.attribute("ad"); at && !Bool("ad", at.value(), a.ad)) return false;
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            std::string_view name = c.name();
            if (name == "ans_text") {
                a.anstext = ContentOf(c);
            } else if (name == "end") {
                a.end = ContentOf(c);
            } else if (name == "ToScene") {
                // The temporary string from ContentOf lives until the call returns, long enough
                // for the view passed to Int.
                if (!Int("ToScene", ContentOf(c), a.Scene_id)) return false;
            }
        }
        return true;
    }

    bool ReadNode(const pugi::xml_node& e, Node& n) {
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            std::string_view name = c.name();
            if (name == "text") {
                // An empty text element still sets the text, to an empty string, which hides the
                // bubble when typed. Leaving the element out keeps the text unset, and typing that
                // node logs an error.
                n.text = ContentOf(c);
            } else if (name == "tonode") {
                if (!Int("tonode", ContentOf(c), n.tonode)) return false;
            } else if (name == "endintro") {
                if (!Bool("endintro", ContentOf(c), n.endintro)) return false;
            } else if (name == "autoquest") {
                if (!Bool("autoquest", ContentOf(c), n.autoquest)) return false;
            } else if (name == "switchpos") {
                n.switchpos = ContentOf(c);
            } else if (name == "special") {
                n.special = ContentOf(c);
            } else if (name == "answers") {
                // Answers are appended in document order, and a second answers block adds to the
                // first. The single-valued elements above are overwritten when repeated, so the
                // last one counts.
                for (pugi::xml_node a = c.child("answer"); a; a = a.next_sibling("answer")) {
                    Answer answer;
                    if (!ReadAnswer(a, answer)) return false;
                    n.answers.push_back(std::move(answer));
                }
            }
        }
        return true;
    }

    bool ReadScene(const pugi::xml_node& e, DialogScene& s) {
        if (auto at = e.attribute("task"); at && !Bool("task", at.value(), s.task)) return false;
        // Without a nodes element this is a null handle, whose children are null too, so the scene
        // reads as valid with no nodes.
        pugi::xml_node nodes = e.child("nodes");
        for (pugi::xml_node n = nodes.child("node"); n; n = n.next_sibling("node")) {
            Node node;
            if (!ReadNode(n, node)) return false;
            s.nodes.push_back(std::move(node));
        }
        return true;
    }
};
}  // namespace

std::optional<int> ParseXmlInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // The plus is removed by hand because from_chars does not accept one. Without this check
        // "+-5" would then be read as -5.
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Requires the number to fill the text: "12a" stops at the letter and is refused, as is a
    // value too large for int.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseXmlBool(std::string_view text) {
    std::string_view s = Trim(text);
    // The match is case-sensitive, so "True" is refused while " 1 " passes after trimming.
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

// `error` may be null and is written only on failure. A root without scenes still parses, and
// gives an empty list.
std::optional<Dialogue_Settings> Dialogue_Settings::Parse(std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    // Keep a text that is only white space: it is still the text as written.
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(),
                                                    pugi::parse_default | pugi::parse_ws_pcdata_single,
                                                    pugi::encoding_utf8);
    if (!parsed) {
        if (error)
            *error = std::string("XML error at offset ") + std::to_string(parsed.offset) + ": " + parsed.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "dialogue") != 0) {
        if (error) *error = std::string("root element is <") + root.name() + ">, not <dialogue>";
        return std::nullopt;
    }
    Reader reader;
    Dialogue_Settings settings;
    for (pugi::xml_node s = root.child("scene"); s; s = s.next_sibling("scene")) {
        DialogScene scene;
        if (!reader.ReadScene(s, scene)) {
            // The count of scenes read so far is the zero-based index of the failing one: a fault
            // in the third is reported as "scene 2", the same numbering a dialog number uses.
            if (error) *error = "scene " + std::to_string(settings.scenes.size()) + ": " + reader.error;
            return std::nullopt;
        }
        settings.scenes.push_back(std::move(scene));
    }
    return settings;
}

// `origin` only names the script in the log; the content comes from textAsset.
std::optional<Dialogue_Settings> Dialogue_Settings::Load_name(std::string_view textAsset, std::string_view origin) {
    std::string error;
    auto settings = Parse(textAsset, &error);
    if (!settings) Log::Error("Dialog script \"" + std::string(origin) + "\" does not parse: " + error);
    return settings;
}

std::optional<Dialogue_Settings> Dialogue_Settings::Load_text(const std::string& fileName) {
    // Content refuses (and logs) a name that would leave the scripts folder.
    if (!Content::Join(folder, fileName)) {
        Log::Error("Dialog script name \"" + fileName + "\" refused");
        return std::nullopt;
    }
    const std::string* text = Content::LoadText(folder, fileName);
    if (!text) {
        Log::Error("Dialog script \"" + fileName + "\" is missing");
        return std::nullopt;
    }
    return Load_name(*text, fileName);
}
