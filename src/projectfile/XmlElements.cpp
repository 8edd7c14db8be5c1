#include "projectfile/XmlElements.h"

#include "util/FileSystemNames.h"

#include <cstring>

namespace kalvio {

pugi::xml_node AppendXmlElement(pugi::xml_node parent, const char* name, const QString& text)
{
    parent.append_child(pugi::node_pcdata).set_value("  ");
    pugi::xml_node element = parent.append_child(name);
    // The file holds text. A file name whose bytes are no text is written with replacement
    // characters where those bytes stood, and the reader finds the file by them again.
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(displayFileName(text).toUtf8().constData());
    parent.append_child(pugi::node_pcdata).set_value("\r\n");
    return element;
}

QString elementText(pugi::xml_node element)
{
    QByteArray bytes;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            bytes.append(child.value());
    }
    return QString::fromUtf8(bytes);
}

QString ReadChildText(pugi::xml_node node, const char* name, const QString& defaultText)
{
    if (!node)
        return defaultText;
    const pugi::xml_node found = node.find_node([name](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
    });
    return found ? elementText(found) : defaultText;
}

} // namespace kalvio
