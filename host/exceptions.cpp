/*
 * Formats the text once, at construction, into a fixed buffer that truncates long names.
 */
#include "host/exceptions.h"

#include <cstdio>

no_interface::no_interface(const char* name) noexcept : m_name(name) {
    std::snprintf(m_description, sizeof m_description, "interface not available (%s)", name ? name : "");
}
