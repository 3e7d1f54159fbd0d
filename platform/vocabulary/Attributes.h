#pragma once

namespace platform {

// DOS attributes, as GetAttr returns them and Dir takes them as a mask.
enum Attribute : unsigned {
    AttributeNormal = 0,
    AttributeReadOnly = 1,
    AttributeHidden = 2,
    AttributeSystem = 4,
    AttributeVolume = 8,
    AttributeDirectory = 16,
    AttributeArchive = 32,
};
// SetFileAttributesA's value that clears every attribute.
constexpr unsigned FILE_ATTRIBUTE_NORMAL = 128;
constexpr unsigned FILE_ATTRIBUTE_READONLY = 1;

} // namespace platform
