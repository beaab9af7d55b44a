/*
 * Reads a stored property by name and converts whichever of bool, int32 or double it holds into
 * the type asked for, or returns the caller's default when the name is absent.
 */
#include "propertybag.h"

#include "slidermapping.h"

#include <limits>

namespace corvaline {

double PropertyBag::ReadDouble(const std::string& name, double defaultValue) const {
    const auto it = values_.find(name);
    if (it == values_.end())
        return defaultValue;
    return std::visit([](auto v) { return static_cast<double>(v); }, it->second);
}

std::int32_t PropertyBag::ReadInt(const std::string& name, std::int32_t defaultValue) const {
    const auto it = values_.find(name);
    if (it == values_.end())
        return defaultValue;
    // A double goes to RoundToInt with the int32 limits as bounds, because a plain cast would
    // truncate a fraction and is undefined for a double outside the int32 range.
    if (const double* d = std::get_if<double>(&it->second))
        return RoundToInt(*d, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max());
    return std::visit([](auto v) { return static_cast<std::int32_t>(v); }, it->second);
}

bool PropertyBag::ReadBool(const std::string& name, bool defaultValue) const {
    const auto it = values_.find(name);
    if (it == values_.end())
        return defaultValue;
    return std::visit([](auto v) { return v != 0; }, it->second);
}

} // namespace corvaline
