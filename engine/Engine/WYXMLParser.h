#pragma once
// An XML event parser (libxml2's SAX interface) that builds a tree of dictionaries, arrays and
// texts from a document:
//   - an element becomes an entry of its parent under the element's name: a leaf gives its text
//     ("" when it has none), an element with children the dictionary of its children;
//   - a name repeated among siblings turns the entry into an array of the values in order;
//   - an element with attributes gives a dictionary of the attributes holding also the entries of
//     its children, or a leaf's text under "wy_xml_nodevalue".
// rootObject() is a dictionary holding the root element under its name. CDATA counts as text.
// Parse errors stop the parse; parse() then answers false and the tree holds what was finished.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

inline constexpr std::string_view kWYXML_NodeValue = "wy_xml_nodevalue";

class WYXMLParser {
 public:
  explicit WYXMLParser(platform::Data data);  // initWithData:
  explicit WYXMLParser(std::string_view text);

  // Runs the parse; true when the document was well formed.
  bool parse();
  // The resulting tree; Null until the root element has been closed.
  const platform::Value& rootObject() const { return rootObject_; }

 private:
  struct Events;

  void didStartElement(std::string name, platform::Value attributes);
  void foundCharacters(std::string_view text);
  void didEndElement(const std::string& name);

  platform::Data data_;
  platform::Value rootObject_;
  std::vector<platform::Value> objectStack_;
  std::vector<std::string> keyStack_;
  std::vector<platform::Value> attributesStack_;
  std::vector<std::vector<std::string>> modifiedKeyArrayStack_;
  std::string startElementName_;
  std::optional<std::string> thisDetailInfo_;
};
