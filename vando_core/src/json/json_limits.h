#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Kept free of Qt so that the sandbox, which reads the same kind of outside bodies, shares it.
namespace vando::json {

// The deepest nesting of lists and objects accepted from outside. Real answers nest a handful of
// levels; copying or printing a value is recursive inside the JSON library, so an answer of
// 60,000 nested lists would exhaust the stack long after parsing (a Windows main thread has 1 MB).
inline constexpr int kMaxDepth = 256;

// The library's own document builder, with the nesting counted on the way in: an object or list
// that would open deeper than kMaxDepth stops the parse at once. (The library's parser callback
// could do the same, but its builder decodes a large list four times slower.)
template <typename BasicJson>
class BoundedDomBuilder {
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    explicit BoundedDomBuilder(BasicJson &result) : inner_(result, false) {}

    bool null() { return inner_.null(); }
    bool boolean(bool value) { return inner_.boolean(value); }
    bool number_integer(number_integer_t value) { return inner_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return inner_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t &text) { return inner_.number_float(value, text); }
    bool string(string_t &value) { return inner_.string(value); }
    bool binary(binary_t &value) { return inner_.binary(value); }
    bool key(string_t &value) { return inner_.key(value); }
    bool start_object(std::size_t length) { return enter() && inner_.start_object(length); }
    bool end_object()
    {
        --depth_;
        return inner_.end_object();
    }
    bool start_array(std::size_t length) { return enter() && inner_.start_array(length); }
    bool end_array()
    {
        --depth_;
        return inner_.end_array();
    }
    bool parse_error(std::size_t position, const std::string &token,
                     const typename BasicJson::exception &error)
    {
        return inner_.parse_error(position, token, error);
    }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter()
    {
        if (++depth_ > kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<BasicJson> inner_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

// Parses [first, last) as JSON, refusing values nested deeper than kMaxDepth. The result is a
// discarded value when the text is not JSON or is nested too deep (then *tooDeep is set).
template <typename BasicJson>
BasicJson parseBounded(const char *first, const char *last, bool *tooDeep = nullptr)
{
    BasicJson result;
    BoundedDomBuilder<BasicJson> builder(result);
    const bool parsed = BasicJson::sax_parse(first, last, &builder);
    if (tooDeep)
        *tooDeep = builder.tooDeep();
    if (!parsed)
        return BasicJson(nlohmann::detail::value_t::discarded);
    return result;
}

// Compact JSON text of a value of any depth, exactly as the library's dump(-1) writes it with
// invalid UTF-8 replaced, but walking lists and objects with a stack of its own.
template <typename BasicJson>
std::string dumpIterative(const BasicJson &value)
{
    struct Frame {
        const BasicJson *container;
        typename BasicJson::const_iterator next;
    };
    const auto scalar = [](const BasicJson &v) {
        return v.dump(-1, ' ', false, BasicJson::error_handler_t::replace);
    };
    std::string out;
    std::vector<Frame> stack;
    const BasicJson *current = &value;
    for (;;) {
        if (current) {
            if (current->is_object() || current->is_array()) {
                const bool isObject = current->is_object();
                out += isObject ? '{' : '[';
                stack.push_back({current, current->cbegin()});
            } else {
                out += scalar(*current);
            }
            current = nullptr;
        }
        if (stack.empty())
            return out;
        Frame &top = stack.back();
        if (top.next == top.container->cend()) {
            out += top.container->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin())
            out += ',';
        if (top.container->is_object()) {
            out += scalar(BasicJson(top.next.key()));
            out += ':';
        }
        current = &*top.next;
        ++top.next;
    }
}

} // namespace vando::json
