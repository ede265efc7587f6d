#pragma once
// The element-tree reader: an XML document read whole and parsed from memory by libxml2 with its
// recover option (a damaged document gives the elements that could be made of it), then walked
// by element names. The parser loads nothing from the network, no external entity and no DTD.
//
// Elements are handles into their document and keep it alive; a document and its elements are
// read-only once parsed and may be used from one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class XMLElement {
 public:
  std::string name() const;
  // All the text inside the element, its descendants' included, as UTF-8 ("" when there is none).
  std::string text() const;
  // The first child element of that name.
  std::optional<XMLElement> child(std::string_view name) const;
  // Every child element of that name, in document order.
  std::vector<XMLElement> children(std::string_view name) const;

  struct Document;

 private:
  friend class XMLDocument;
  XMLElement(std::shared_ptr<const Document> document, const void* node)
      : document_(std::move(document)), node_(node) {}
  std::shared_ptr<const Document> document_;
  const void* node_;  // an xmlNode of the document
};

class XMLDocument {
 public:
  // The file read whole (fs::readFile: a regular file of at most fs::kDocumentLimit bytes; one
  // refused is named on the console); a missing, unreadable or refused file gives a document
  // without a root.
  static XMLDocument fromFile(const std::string& path);
  static XMLDocument fromData(std::span<const std::uint8_t> bytes);
  static XMLDocument fromText(std::string_view text);

  std::optional<XMLElement> rootElement() const;
  // Walks a dotted path from the root element ("chapter.item"): every component but the last
  // descends into the first child element of that name, then each child element named by the
  // last component is visited, in document order. Nothing is visited without a root or when a
  // component is missing.
  void iterate(std::string_view path, const std::function<void(const XMLElement&)>& visit) const;

 private:
  explicit XMLDocument(std::shared_ptr<const XMLElement::Document> document) : document_(std::move(document)) {}
  std::shared_ptr<const XMLElement::Document> document_;
};

}  // namespace platform
