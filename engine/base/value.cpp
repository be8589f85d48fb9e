/*
 * Implements a tagged union that holds nothing, a scalar, a string or one of three containers.
 * Scalars and the string live inside the union, while containers are heap objects the value owns
 * through a pointer. Constructors and assignments funnel into reset, copyFrom and moveFrom, which
 * keep type_ in step with the live union member; reading a member that type_ does not name would
 * be undefined. The as... getters convert instead of failing, and the mutable container getters
 * change the value's type when it does not match.
 */
#include "engine/base/value.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace engine {

namespace {

// The const container getters return references, so a type mismatch needs an empty object that
// outlives the call; these three are shared by all values.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

// Float-to-integer casts out of range are undefined; saturate instead.
template <typename Int>
Int saturate(double d) {
    // NaN fails both comparisons below and would reach the cast, so it is handled first.
    if (std::isnan(d)) {
        return 0;
    }
    // Converting -5.0 to unsigned stops here and gives 0.
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    // Converting 3e9 to int stops here and gives 2147483647. Values between the limits lose their
    // fraction towards zero, so -2.9 becomes -2.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(d);
}

// strtoll already saturates at the long long limits.
long long parseInteger(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }

template <typename Number>
std::string shortest(Number v) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof(buf), v);
    // to_chars adds no terminator, so the end of the text comes from result.ptr.
    return std::string(buf, result.ptr);
}

// Appends a readable dump of the value, calling itself for nested containers with two more spaces
// of indent per level. The caller has already written the indent and any key, so only children and
// the closing bracket are padded here.
void describe(const Value& v, int depth, std::string& out) {
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    switch (v.getType()) {
        case Value::Type::NONE:
            out += "null";
            break;
        case Value::Type::STRING:
            // The quotes tell the string "5" from the number 5. Quotes and newlines inside the
            // text are not escaped, so this is not a format to parse back.
            out += '"' + v.asString() + '"';
            break;
        case Value::Type::VECTOR: {
            out += "[\n";
            for (const Value& item : v.asValueVector()) {
                out += pad + "  ";
                describe(item, depth + 1, out);
                out += '\n';
            }
            out += pad + "]";
            break;
        }
        case Value::Type::MAP: {
            // Pointers to the entries are sorted rather than the entries themselves, which avoids
            // copying nested values and makes the output independent of the map's own order.
            std::vector<const ValueMap::value_type*> entries;
            for (const auto& entry : v.asValueMap()) {
                entries.push_back(&entry);
            }
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            out += "{\n";
            for (const auto* entry : entries) {
                out += pad + "  " + entry->first + ": ";
                describe(entry->second, depth + 1, out);
                out += '\n';
            }
            out += pad + "}";
            break;
        }
        case Value::Type::INT_KEY_MAP: {
            std::vector<const ValueMapIntKey::value_type*> entries;
            for (const auto& entry : v.asIntKeyMap()) {
                entries.push_back(&entry);
            }
            // Keys are compared as integers, so 2 comes before 10, which a text sort would
            // reverse.
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            out += "{\n";
            for (const auto* entry : entries) {
                out += pad + "  " + std::to_string(entry->first) + ": ";
                describe(entry->second, depth + 1, out);
                out += '\n';
            }
            out += pad + "}";
            break;
        }
        default:
            out += v.asString();
            break;
    }
}

}  // namespace

const Value Value::Null;

Value::Value() = default;
// These constructors reuse assignment, which calls reset, and reset reads type_. The members must
// therefore already describe an empty value before the body runs.
Value::Value(int v) { *this = v; }
Value::Value(unsigned int v) { *this = v; }
Value::Value(float v) { *this = v; }
Value::Value(double v) { *this = v; }
Value::Value(bool v) { *this = v; }
Value::Value(const char* v) { *this = v; }
Value::Value(const std::string& v) { *this = v; }
Value::Value(std::string&& v) { *this = std::move(v); }
Value::Value(const ValueVector& v) { *this = v; }
Value::Value(ValueVector&& v) { *this = std::move(v); }
Value::Value(const ValueMap& v) { *this = v; }
Value::Value(ValueMap&& v) { *this = std::move(v); }
Value::Value(const ValueMapIntKey& v) { *this = v; }
Value::Value(ValueMapIntKey&& v) { *this = std::move(v); }

Value::Value(const Value& other) { copyFrom(other); }
// A new object owns nothing yet, so moveFrom can run without a reset.
Value::Value(Value&& other) noexcept { moveFrom(other); }
Value::~Value() { reset(Type::NONE); }

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value's own container.
        Value copy(other);
        // The old content goes only after the copy has succeeded, so a failed allocation leaves
        // this value as it was.
        reset(Type::NONE);
        moveFrom(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // The source may be an element of this value's own container, as when a vector value is
        // replaced by its first item. It is moved to a local first, because the reset destroys
        // that container and the source with it.
        Value taken;
        taken.moveFrom(other);
        reset(Type::NONE);
        moveFrom(taken);
    }
    return *this;
}

// The scalar assignments share this pattern: reset releases the old payload and sets the tag, then
// the matching member is written.
Value& Value::operator=(int v) {
    reset(Type::INTEGER);
    field_.intVal = v;
    return *this;
}

Value& Value::operator=(unsigned int v) {
    reset(Type::UNSIGNED);
    field_.unsignedVal = v;
    return *this;
}

Value& Value::operator=(float v) {
    reset(Type::FLOAT);
    field_.floatVal = v;
    return *this;
}

Value& Value::operator=(double v) {
    reset(Type::DOUBLE);
    field_.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v) {
    reset(Type::BOOLEAN);
    field_.boolVal = v;
    return *this;
}

// A null pointer gives a STRING value, not NONE; it is replaced first because building std::string
// from null is undefined.
Value& Value::operator=(const char* v) { return *this = std::string(v ? v : ""); }

// The temporary copy selects the move overload and protects against a source stored inside this
// value.
Value& Value::operator=(const std::string& v) { return *this = std::string(v); }

Value& Value::operator=(std::string&& v) {
    if (type_ == Type::STRING) {
        field_.strVal = std::move(v);
        return *this;
    }
    // The source may sit inside a container that reset is about to delete, so its text is taken
    // out beforehand.
    std::string taken(std::move(v));
    reset(Type::STRING);
    field_.strVal = std::move(taken);
    return *this;
}

Value& Value::operator=(const ValueVector& v) { return *this = ValueVector(v); }

Value& Value::operator=(ValueVector&& v) {
    // Allocating first covers two cases: the source may be inside the old content, and if the
    // allocation throws the old content is still intact.
    auto* taken = new ValueVector(std::move(v));
    // Resetting to VECTOR here would allocate an empty vector, which the pointer assignment below
    // would then leak.
    reset(Type::NONE);
    type_ = Type::VECTOR;
    field_.vectorVal = taken;
    return *this;
}

Value& Value::operator=(const ValueMap& v) { return *this = ValueMap(v); }

Value& Value::operator=(ValueMap&& v) {
    auto* taken = new ValueMap(std::move(v));
    // Reset goes to NONE for the same reason as in the vector overload: the map is already
    // allocated.
    reset(Type::NONE);
    type_ = Type::MAP;
    field_.mapVal = taken;
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v) { return *this = ValueMapIntKey(v); }

Value& Value::operator=(ValueMapIntKey&& v) {
    auto* taken = new ValueMapIntKey(std::move(v));
    reset(Type::NONE);
    type_ = Type::INT_KEY_MAP;
    field_.intKeyMapVal = taken;
    return *this;
}

// No conversion takes place: an INTEGER 1 and a DOUBLE 1.0 are different. Floating-point payloads
// are compared exactly, and NaN differs from itself.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::INTEGER:
            return field_.intVal == other.field_.intVal;
        case Type::UNSIGNED:
            return field_.unsignedVal == other.field_.unsignedVal;
        case Type::FLOAT:
            return field_.floatVal == other.field_.floatVal;
        case Type::DOUBLE:
            return field_.doubleVal == other.field_.doubleVal;
        case Type::BOOLEAN:
            return field_.boolVal == other.field_.boolVal;
        case Type::STRING:
            return field_.strVal == other.field_.strVal;
        case Type::VECTOR:
            // Compares the elements, not the pointers, and so recurses into nested values.
            return *field_.vectorVal == *other.field_.vectorVal;
        case Type::MAP:
            return *field_.mapVal == *other.field_.mapVal;
        case Type::INT_KEY_MAP:
            return *field_.intKeyMapVal == *other.field_.intKeyMapVal;
    }
    return false;
}

// Out-of-range numbers stick to the nearest int limit and fractions are cut off. NONE and
// containers give 0, which cannot be told from a stored 0 without checking the type.
int Value::asInt() const {
    switch (type_) {
        case Type::INTEGER:
            return field_.intVal;
        case Type::UNSIGNED:
            // The limit is tested while still unsigned: 3000000000 gives INT_MAX rather than a
            // negative number.
            return field_.unsignedVal > static_cast<unsigned int>(INT_MAX)
                       ? INT_MAX
                       : static_cast<int>(field_.unsignedVal);
        case Type::FLOAT:
            return saturate<int>(field_.floatVal);
        case Type::DOUBLE:
            return saturate<int>(field_.doubleVal);
        case Type::BOOLEAN:
            return field_.boolVal ? 1 : 0;
        case Type::STRING: {
            // Parsing stops at the first character that does not fit: "12abc" gives 12, "3.9"
            // gives 3 and "abc" gives 0.
            long long v = parseInteger(field_.strVal);
            return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
        }
        default:
            return 0;
    }
}

// Negative numbers become 0 instead of wrapping to a large unsigned value.
unsigned int Value::asUnsignedInt() const {
    switch (type_) {
        case Type::INTEGER:
            return field_.intVal < 0 ? 0u : static_cast<unsigned int>(field_.intVal);
        case Type::UNSIGNED:
            return field_.unsignedVal;
        case Type::FLOAT:
            return saturate<unsigned int>(field_.floatVal);
        case Type::DOUBLE:
            return saturate<unsigned int>(field_.doubleVal);
        case Type::BOOLEAN:
            return field_.boolVal ? 1u : 0u;
        case Type::STRING: {
            // Parsing as signed lets "-5" be clamped to 0; strtoul would have wrapped it.
            long long v = parseInteger(field_.strVal);
            return static_cast<unsigned int>(std::clamp<long long>(v, 0, UINT_MAX));
        }
        default:
            return 0u;
    }
}

float Value::asFloat() const {
    switch (type_) {
        case Type::INTEGER:
            // A float holds whole numbers exactly up to 16777216, so 16777217 comes back as
            // 16777216. Use asDouble or asInt for larger ones.
            return static_cast<float>(field_.intVal);
        case Type::UNSIGNED:
            return static_cast<float>(field_.unsignedVal);
        case Type::FLOAT:
            return field_.floatVal;
        case Type::DOUBLE:
            return static_cast<float>(field_.doubleVal);
        case Type::BOOLEAN:
            return field_.boolVal ? 1.0f : 0.0f;
        case Type::STRING:
            // Text with no leading number gives 0. strtof follows the C locale's decimal
            // separator, unlike the output of shortest.
            return std::strtof(field_.strVal.c_str(), nullptr);
        default:
            return 0.0f;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::INTEGER:
            return field_.intVal;
        case Type::UNSIGNED:
            return field_.unsignedVal;
        case Type::FLOAT:
            // Widening keeps the float's rounding error: a stored 0.1f reads as about 0.100000001,
            // so it does not equal the double 0.1.
            return field_.floatVal;
        case Type::DOUBLE:
            return field_.doubleVal;
        case Type::BOOLEAN:
            return field_.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            return std::strtod(field_.strVal.c_str(), nullptr);
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    switch (type_) {
        case Type::INTEGER:
            return field_.intVal != 0;
        case Type::UNSIGNED:
            return field_.unsignedVal != 0;
        case Type::FLOAT:
            return field_.floatVal != 0.0f;
        case Type::DOUBLE:
            return field_.doubleVal != 0.0;
        case Type::BOOLEAN:
            return field_.boolVal;
        case Type::STRING:
            // Only these exact spellings are false: "False", "0.0" and " 0" all count as true.
            return !(field_.strVal.empty() || field_.strVal == "0" || field_.strVal == "false");
        default:
            // Containers are false even when they hold elements.
            return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::INTEGER:
            return std::to_string(field_.intVal);
        case Type::UNSIGNED:
            return std::to_string(field_.unsignedVal);
        case Type::FLOAT:
            return shortest(field_.floatVal);
        case Type::DOUBLE:
            return shortest(field_.doubleVal);
        case Type::BOOLEAN:
            return field_.boolVal ? "true" : "false";
        case Type::STRING:
            return field_.strVal;
        default:
            // NONE and containers have no plain text form; getDescription is the way to print
            // them.
            return std::string();
    }
}

// Never changes the value: a mismatch yields the shared empty vector.
const ValueVector& Value::asValueVector() const {
    return type_ == Type::VECTOR ? *field_.vectorVal : kEmptyVector;
}

// Calling this on a value of another type discards its content and turns it into an empty vector,
// ready to be filled. Read through a const reference to avoid that. The returned reference lasts
// until the value is next assigned, cleared, moved from or destroyed.
ValueVector& Value::asValueVector() {
    if (type_ != Type::VECTOR) {
        *this = ValueVector();
    }
    return *field_.vectorVal;
}

const ValueMap& Value::asValueMap() const { return type_ == Type::MAP ? *field_.mapVal : kEmptyMap; }

// Converts on mismatch as the mutable asValueVector does, losing the old content.
ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP) {
        *this = ValueMap();
    }
    return *field_.mapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return type_ == Type::INT_KEY_MAP ? *field_.intKeyMapVal : kEmptyIntKeyMap;
}

ValueMapIntKey& Value::asIntKeyMap() {
    if (type_ != Type::INT_KEY_MAP) {
        *this = ValueMapIntKey();
    }
    return *field_.intKeyMapVal;
}

void Value::clear() { reset(Type::NONE); }

std::string Value::getDescription() const {
    std::string out;
    // describe takes a const reference, so it reaches the const getters and printing cannot
    // convert a nested value.
    describe(*this, 0, out);
    return out;
}

// Releases the current payload and starts an empty one of the given type; other members that
// change the active payload rely on it for cleanup.
void Value::reset(Type type) {
    // The same scalar or string type needs no lifetime change, so the old content stays: reset to
    // STRING on a STRING keeps its text and the caller overwrites it. A container of the same type
    // is still replaced by a fresh one.
    if (type_ == type && type != Type::VECTOR && type != Type::MAP && type != Type::INT_KEY_MAP) {
        return;
    }
    switch (type_) {
        case Type::STRING:
            // A union does not run its members' destructors, so the string's lifetime is ended by
            // hand here and begun by the placement new below.
            field_.strVal.~basic_string();
            break;
        case Type::VECTOR:
            delete field_.vectorVal;
            break;
        case Type::MAP:
            delete field_.mapVal;
            break;
        case Type::INT_KEY_MAP:
            delete field_.intKeyMapVal;
            break;
        default:
            break;
    }
    type_ = type;
    switch (type) {
        case Type::STRING:
            new (&field_.strVal) std::string();
            break;
        case Type::VECTOR:
            field_.vectorVal = new ValueVector();
            break;
        case Type::MAP:
            field_.mapVal = new ValueMap();
            break;
        case Type::INT_KEY_MAP:
            field_.intKeyMapVal = new ValueMapIntKey();
            break;
        default:
            field_.doubleVal = 0.0;
            break;
    }
}

// Expects a target that owns nothing, as in the copy constructor: the default branch overwrites
// type_ without releasing anything. Strings and containers go through the assignment overloads,
// which make deep copies.
void Value::copyFrom(const Value& other) {
    switch (other.type_) {
        case Type::STRING:
            *this = other.field_.strVal;
            break;
        case Type::VECTOR:
            *this = *other.field_.vectorVal;
            break;
        case Type::MAP:
            *this = *other.field_.mapVal;
            break;
        case Type::INT_KEY_MAP:
            *this = *other.field_.intKeyMapVal;
            break;
        default:
            type_ = other.type_;
            copyPlain(other);
            break;
    }
}

// Copies just the member named by the source's tag and leaves type_ to the caller. For NONE there
// is nothing to copy.
void Value::copyPlain(const Value& other) {
    switch (other.type_) {
        case Type::INTEGER:
            field_.intVal = other.field_.intVal;
            break;
        case Type::UNSIGNED:
            field_.unsignedVal = other.field_.unsignedVal;
            break;
        case Type::FLOAT:
            field_.floatVal = other.field_.floatVal;
            break;
        case Type::DOUBLE:
            field_.doubleVal = other.field_.doubleVal;
            break;
        case Type::BOOLEAN:
            field_.boolVal = other.field_.boolVal;
            break;
        default:
            break;
    }
}

// Only called on a value that holds nothing (NONE); leaves `other` as NONE.
void Value::moveFrom(Value& other) noexcept {
    type_ = other.type_;
    switch (other.type_) {
        case Type::STRING:
            // A string may keep short text inside itself, so its bytes cannot simply be taken
            // over. It is move-constructed here and the emptied source is destroyed, as the source
            // will no longer be tagged STRING.
            new (&field_.strVal) std::string(std::move(other.field_.strVal));
            other.field_.strVal.~basic_string();
            break;
        case Type::VECTOR:
            // Only the pointer changes hands, so moving a container costs the same at any size and
            // references to its elements stay valid.
            field_.vectorVal = other.field_.vectorVal;
            break;
        case Type::MAP:
            field_.mapVal = other.field_.mapVal;
            break;
        case Type::INT_KEY_MAP:
            field_.intKeyMapVal = other.field_.intKeyMapVal;
            break;
        default:
            copyPlain(other);
            break;
    }
    // Retagging the source stops its destructor from deleting the container that now belongs to
    // this value.
    other.type_ = Type::NONE;
    other.field_.doubleVal = 0.0;
}

}  // namespace engine
