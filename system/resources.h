#pragma once

#include <span>
#include <string_view>

/// Data compiled into this executable: the translation catalogs (type "MOFILE", named
/// "PELLAMOR_" and the upper-case language code) and the PNG images (type "RCDATA", named after
/// the image). On Windows these are the executable's own resources; natively a table generated
/// at build time. Names and types compare without regard to case. Nothing is read from the file
/// system.
///
/// The bytes of the resource `name` of kind `type`; empty when there is none. The bytes live as
/// long as the process.
std::span<const unsigned char> FindEmbeddedResource(std::wstring_view type, std::wstring_view name);
