/*
 * Checks how dialogue XML is read, from single integers and booleans up to a tree of scenes, nodes
 * and answers. Two tables drive the value parsers directly, with an empty optional standing for
 * text that must be refused. The other tests parse whole documents; those that expect success go
 * through MustParse, which reports the parse error as a test failure and still hands back a
 * settings object to inspect.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "townsfolk/Dialogue_Settings.h"

namespace {
struct IntCase {
    const char* text;
    std::optional<int> value;
};
// A sign may lead and whitespace around the number is dropped, but the rest must be digits to the
// end: "3x" is refused, not read as 3. 2147483647 is the largest 32-bit int, so 2147483648 has to
// give nullopt rather than wrap to a negative number.
constexpr IntCase kInts[] = {
    {"0", 0},
    {"12", 12},
    {"-1", -1},
    {"-250", -250},
    {"+4", 4},
    {" 7\n", 7},
    {"2147483647", 2147483647},
    {"", std::nullopt},
    {"-", std::nullopt},
    {"1.5", std::nullopt},
    {"abc", std::nullopt},
    {"3x", std::nullopt},
    {"+-2", std::nullopt},
    {"--2", std::nullopt},
    {"2147483648", std::nullopt},
    {"0x10", std::nullopt},
};

struct BoolCase {
    const char* text;
    std::optional<bool> value;
};
// The words count in lower case only, and "2" is refused, so a boolean is not "any number but
// zero".
constexpr BoolCase kBools[] = {
    {"true", true},         {"false", false},        {"1", true},
    {"0", false},           {" true ", true},        {"\t0\n", false},
    {"True", std::nullopt}, {"FALSE", std::nullopt}, {"yes", std::nullopt},
    {"", std::nullopt},     {"2", std::nullopt},
};

Dialogue_Settings MustParse(const std::string& xml) {
    std::string error;
    auto s = Dialogue_Settings::Parse(xml, &error);
    // EXPECT is needed here because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure the caller gets default settings.
    EXPECT_TRUE(s.has_value()) << error;
    return s.value_or(Dialogue_Settings{});
}
}  // namespace

TEST(XmlValueSyntax, Integers) {
    // Both sides compare as optionals, so a parser that gave 0 for refused text would fail against
    // nullopt.
    for (const auto& c : kInts) EXPECT_EQ(ParseXmlInt(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(XmlValueSyntax, Booleans) {
    for (const auto& c : kBools) EXPECT_EQ(ParseXmlBool(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(DialogueSettings, AbsentElementsKeepTheirDefaults) {
    auto s = MustParse(R"(<dialogue><scene><nodes><node><text>Hi</text></node></nodes></scene></dialogue>)");
    ASSERT_EQ(s.scenes.size(), 1u);
    EXPECT_FALSE(s.scenes[0].task) << "a scene without task is not a quest scene";
    const Node& n = s.scenes[0].nodes.at(0);
    EXPECT_EQ(n.text, "Hi");
    EXPECT_EQ(n.tonode, 0);
    EXPECT_FALSE(n.endintro);
    EXPECT_FALSE(n.autoquest);
    EXPECT_EQ(n.switchpos, "");
    EXPECT_EQ(n.special, "");
    EXPECT_TRUE(n.answers.empty());
}

TEST(DialogueSettings, ChildrenInAnyOrderAndUnknownOnesIgnored) {
    auto s = MustParse(R"(<?xml version="1.0"?>
<dialogue>
  <title>ignored</title>
  <scene task="1" mood="ignored">
    <nodes>
      <node>
        <answers>
          <answer ad="false" taskaccept="true" tonode="3">
            <ToScene>-2</ToScene><colour>red</colour><end>bye</end><ans_text>Sure!</ans_text>
          </answer>
          <answer><ans_text>No</ans_text></answer>
        </answers>
        <special>clientPanOpen</special>
        <tonode>-1</tonode>
        <sparkle>1</sparkle>
        <switchpos>bigBottom</switchpos>
        <autoquest>1</autoquest>
        <endintro>true</endintro>
        <text>Line one
line two</text>
      </node>
    </nodes>
  </scene>
  <scene task="false"><nodes/></scene>
</dialogue>)");
    ASSERT_EQ(s.scenes.size(), 2u);
    EXPECT_TRUE(s.scenes[0].task);
    EXPECT_FALSE(s.scenes[1].task);
    EXPECT_TRUE(s.scenes[1].nodes.empty());
    const Node& n = s.scenes[0].nodes.at(0);
    EXPECT_EQ(n.text, "Line one\nline two") << "string elements keep line breaks";
    EXPECT_EQ(n.tonode, -1);
    EXPECT_TRUE(n.endintro);
    EXPECT_TRUE(n.autoquest);
    EXPECT_EQ(n.switchpos, "bigBottom");
    EXPECT_EQ(n.special, "clientPanOpen");
    ASSERT_EQ(n.answers.size(), 2u);
    const Answer& a = n.answers[0];
    EXPECT_EQ(a.tonode, 3);
    EXPECT_TRUE(a.taskaccept);
    EXPECT_FALSE(a.ad);
    EXPECT_EQ(a.anstext, "Sure!");
    EXPECT_EQ(a.end, "bye");
    // The ToScene element ends up in Scene_id, while tonode of an answer is an attribute and
    // tonode of a node is an element.
    EXPECT_EQ(a.Scene_id, -2);
    EXPECT_EQ(n.answers[1].tonode, 0) << "an answer without tonode goes to node 0";
    EXPECT_FALSE(n.answers[1].taskaccept);
}

TEST(DialogueSettings, TextAbsentIsNotTextEmpty) {
    auto s = MustParse(R"(<dialogue><scene><nodes><node><text></text></node><node><text/></node><node/>
        <node><text>  </text></node><node><text><![CDATA[a <b>]]> &amp; c</text></node></nodes></scene></dialogue>)");
    const auto& nodes = s.scenes.at(0).nodes;
    ASSERT_EQ(nodes.size(), 5u);
    // An empty optional never equals a string, so this holds only when the text is present and
    // empty. That is what sets the first two nodes apart from the third.
    EXPECT_EQ(nodes[0].text, "");
    EXPECT_EQ(nodes[1].text, "");
    EXPECT_FALSE(nodes[2].text.has_value());
    // Unlike numbers and booleans, strings are not trimmed, even when they are all whitespace.
    EXPECT_EQ(nodes[3].text, "  ");
    EXPECT_EQ(nodes[4].text, "a <b> & c");
}

TEST(DialogueSettings, FaultyDocumentsDoNotParse) {
    // The first three fail as documents: empty, unclosed, wrong root. The others are well formed
    // but hold one bad value, which is enough to refuse the whole document however deep it sits.
    const char* bad[] = {
        "",
        "<dialogue><scene>",
        "<dialog><scene/></dialog>",
        "<dialogue><scene task=\"maybe\"/></dialogue>",
        "<dialogue><scene><nodes><node><tonode>next</tonode></node></nodes></scene></dialogue>",
        "<dialogue><scene><nodes><node><answers><answer tonode=\"1.0\"/></answers></node></nodes></scene></dialogue>",
    };
    for (const char* xml : bad) {
        std::string error;
        EXPECT_FALSE(Dialogue_Settings::Parse(xml, &error).has_value()) << xml;
        EXPECT_FALSE(error.empty()) << xml;
    }
}

TEST(DialogueSettings, ElementNamesAreCaseSensitive) {
    auto s = MustParse(
        R"(<dialogue><Scene/><scene><nodes><node><Text>x</Text><TONODE>4</TONODE></node></nodes></scene></dialogue>)");
    ASSERT_EQ(s.scenes.size(), 1u);
    EXPECT_FALSE(s.scenes[0].nodes.at(0).text.has_value());
    EXPECT_EQ(s.scenes[0].nodes.at(0).tonode, 0);
}
