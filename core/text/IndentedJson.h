#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

/**
 * JSON text made piece by piece in the layout of QJsonDocument's indented form, so that a
 * document too large to hold can be written as it is made with the same bytes: four spaces a
 * level, "key": value, members apart by a comma and a new line, a container's closing bracket
 * on a line of its own at its opening's level, a new line after the outermost. The caller
 * gives an object's keys in ascending order, as QJsonObject keeps them.
 */
class IndentedJson
{
public:
    void beginObject() { beginContainer('{'); }
    void endObject() { endContainer('}'); }
    void beginArray() { beginContainer('['); }
    void endArray() { endContainer(']'); }

    /** Starts the member key of the object being made; its value comes next. */
    void key(std::string_view key);

    void value(std::int64_t number);
    void value(int number) { value(std::int64_t { number }); }
    /** As a QJsonValue of a double: whole numbers as integers, others at their shortest. */
    void value(double number);
    /** A string of valid UTF-8, escaped as QJsonDocument escapes it. */
    void value(std::string_view utf8);
    void null();

    /** The text made since the last take(). */
    const std::string &text() const { return m_text; }
    /** Hands over the text made so far and starts anew. */
    std::string take();

private:
    void beginContainer(char opening);
    void endContainer(char closing);
    /** Places the next value: after its key, or as the next element of an array. */
    void startValue();
    void startMember();
    void indent();

    std::string m_text;
    /** Whether each container being made, outermost first, has members yet. */
    std::vector<bool> m_levels;
    bool m_afterKey = false;
};

} // namespace mapvet
