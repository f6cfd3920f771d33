// The failures the module raises. All derive from std::exception, so the two
// boundaries that catch (message delivery and the module object's
// QueryInterface) catch everything the module can throw.
#ifndef BRACKLE_HOST_EXCEPTIONS_H
#define BRACKLE_HOST_EXCEPTIONS_H

#include <exception>

// The host lacks a service or manager. Keeps the name (a literal, not
// copied); describes itself as "interface not available (<name>)".
class no_interface : public std::exception {
public:
    // REQUIRES: `name` outlives the exception (the module passes literals).
    explicit no_interface(const char* name) noexcept;
    const char* what() const noexcept override { return m_description; }
    const char* name() const noexcept { return m_name; }

private:
    const char* m_name;
    char m_description[96];
};

// A host operation returned null where the module needs an object.
class null_pointer : public std::exception {
public:
    const char* what() const noexcept override { return "null pointer"; }
};

#endif
