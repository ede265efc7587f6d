// The element-tree reader over libxml2's tree API.

#include "platform/foundation/XMLDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

#include "platform/foundation/FileManager.h"

namespace platform {

// The shared owner of the parsed libxml2 tree: every XMLElement holds it through a shared_ptr, so
// its nodes stay valid while any handle lives, and the tree is freed when the last holder goes.
// doc stays null when nothing was parsed.
struct XMLElement::Document {
  xmlDocPtr doc = nullptr;
  ~Document() {
    if (doc != nullptr) xmlFreeDoc(doc);
  }
};

namespace {

const xmlNode* asNode(const void* node) { return static_cast<const xmlNode*>(node); }

bool named(const xmlNode* node, std::string_view name) {
  // Text, comment and other non-element nodes never match, so the whitespace between elements is
  // skipped by child lookups.
  if (node->type != XML_ELEMENT_NODE || node->name == nullptr) return false;
  return std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

}  // namespace

std::string XMLElement::name() const {
  const xmlNode* node = asNode(node_);
  return node->name != nullptr ? reinterpret_cast<const char*>(node->name) : "";
}

std::string XMLElement::text() const {
  // xmlNodeGetContent joins the text of all descendants into a newly allocated string; it is
  // copied into the result before being released with xmlFree.
  xmlChar* content = xmlNodeGetContent(asNode(node_));
  if (content == nullptr) return {};
  std::string result(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return result;
}

std::optional<XMLElement> XMLElement::child(std::string_view name) const {
  for (const xmlNode* node = asNode(node_)->children; node != nullptr; node = node->next) {
    if (named(node, name)) return XMLElement(document_, node);
  }
  return std::nullopt;
}

std::vector<XMLElement> XMLElement::children(std::string_view name) const {
  std::vector<XMLElement> result;
  for (const xmlNode* node = asNode(node_)->children; node != nullptr; node = node->next) {
    if (named(node, name)) result.push_back(XMLElement(document_, node));
  }
  return result;
}

XMLDocument XMLDocument::fromFile(const std::string& path) {
  const auto bytes = fs::readFile(path, fs::kDocumentLimit);
  // A failed read still gives a Document, with a null doc, so rootElement answers nullopt instead
  // of failing.
  if (!bytes) return XMLDocument(std::make_shared<const XMLElement::Document>());
  return fromData(*bytes);
}

XMLDocument XMLDocument::fromData(std::span<const std::uint8_t> bytes) {
  auto document = std::make_shared<XMLElement::Document>();
  // xmlReadMemory takes an int length: empty input, or input longer than INT_MAX bytes, is not
  // parsed and leaves doc null.
  if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT_MAX)) {
    // Recover from errors; no network, no error output of libxml2's own on the console.
    document->doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr,
                                  nullptr, XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  }
  return XMLDocument(std::move(document));
}

XMLDocument XMLDocument::fromText(std::string_view text) {
  // The characters are viewed as bytes without copying; fromData copies what it needs during the
  // call.
  return fromData({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::optional<XMLElement> XMLDocument::rootElement() const {
  if (document_->doc == nullptr) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(document_->doc);
  if (root == nullptr) return std::nullopt;
  return XMLElement(document_, root);
}

void XMLDocument::iterate(std::string_view path, const std::function<void(const XMLElement&)>& visit) const {
  std::optional<XMLElement> element = rootElement();
  while (element) {
    const auto dot = path.find('.');
    if (dot == std::string_view::npos) {
      for (const XMLElement& child : element->children(path)) visit(child);
      return;
    }
    // For "chapter.item": the dot is at 7, so element becomes the root's first "chapter" child and
    // the path becomes "item". The next pass has no dot and visits each "item" child. A missing
    // component makes element empty and ends the loop.
    element = element->child(path.substr(0, dot));
    path.remove_prefix(dot + 1);
  }
}

}  // namespace platform
