#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A loosely typed value as property lists, particle, atlas and layout files carry them.
// Conversions never fail: a value that does not fit the asked type gives 0, false or "".
class Value {
public:
    enum class Type { NONE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);  // null reads as ""
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    // Same type and same contents; an INTEGER 1 is not equal to a DOUBLE 1.0.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Strings are read as decimal text the way atoi/strtod do ("12abc" is 12, "abc" is 0);
    // numbers out of range saturate.
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    // A string is false when it is "", "0" or "false", true otherwise.
    bool asBool() const;
    // Numbers in the shortest form that reads back to the same value; booleans as "true"/"false";
    // containers and NONE as "".
    std::string asString() const;

    // The const forms give an empty container for any other type. The mutable forms turn a value
    // of another type into an empty container first, so they can be filled in place.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();
    const ValueMapIntKey& asIntKeyMap() const;
    ValueMapIntKey& asIntKeyMap();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }
    void clear();

    // A readable dump for logs and test failures.
    std::string getDescription() const;

private:
    void reset(Type type);
    void copyFrom(const Value& other);
    void copyPlain(const Value& other);
    void moveFrom(Value& other) noexcept;

    Type type_ = Type::NONE;
    union Field {
        Field() : intVal(0) {}
        ~Field() {}
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string strVal;
        // Containers live on the heap: the value type is incomplete where they are declared.
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } field_;
};

}  // namespace engine
