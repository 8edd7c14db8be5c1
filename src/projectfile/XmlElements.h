#pragma once

#include <QString>
#include <pugixml.hpp>

namespace kalvio {

// Appends to `parent` a text node of two spaces, an element `name` holding `text` and a text node
// CR LF, so that each element stands on its own line. Returns the new element.
pugi::xml_node AppendXmlElement(pugi::xml_node parent, const char* name, const QString& text);

// Text of the first element named `name` below `node` (any depth, document order), or
// `defaultText` when there is none.
QString ReadChildText(pugi::xml_node node, const char* name, const QString& defaultText);

// The text an element holds (its text and CDATA children, joined).
QString elementText(pugi::xml_node element);

} // namespace kalvio
