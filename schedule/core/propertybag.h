// A small store of persisted control properties, read and written by name as a window definition keeps
// them. A missing name reads as the default the reader gives.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace corvaline {

class PropertyBag {
public:
    using Value = std::variant<bool, std::int32_t, double>;

    void WriteProperty(const std::string& name, Value value) { values_[name] = value; }
    bool Contains(const std::string& name) const { return values_.count(name) != 0; }

    /// The stored property as a double (a flag reads as 0 or 1); defaultValue when missing.
    double ReadDouble(const std::string& name, double defaultValue) const;
    /// The stored property as an integer (a real number rounded half to even and kept within the range of
    /// std::int32_t); defaultValue when missing.
    std::int32_t ReadInt(const std::string& name, std::int32_t defaultValue) const;
    /// The stored property as a flag (a number is true when not 0); defaultValue when missing.
    bool ReadBool(const std::string& name, bool defaultValue) const;

private:
    std::map<std::string, Value> values_;
};

} // namespace corvaline
