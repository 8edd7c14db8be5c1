#pragma once

namespace kalvio {

// Switches the project between the two player kinds. A switch to the kind in use does nothing;
// otherwise the author may be asked first and may cancel, in which case false is returned.
class PlayerSwitcher {
public:
    virtual ~PlayerSwitcher() = default;
    virtual bool SetWM() = 0;
    virtual bool SetReal() = 0;
};

} // namespace kalvio
