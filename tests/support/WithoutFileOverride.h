#pragma once

namespace kalvio::test {

// While it lives, the calling thread is held to the files' permission bits even when it runs as
// root: the capabilities that let the super-user read, search and write any file are taken out of
// the effective set, and put back when it goes. An ordinary user is held to them anyway.
// active() is false when the capabilities could not be dropped.
class WithoutFileOverride {
public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
    bool m_dropped = false;
    unsigned m_effective[2] = {0, 0};
};

} // namespace kalvio::test
