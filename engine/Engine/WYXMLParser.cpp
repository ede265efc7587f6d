/*
 * Turns an XML byte buffer into a nested platform::Value tree using libxml2's SAX2 push parser,
 * fed the whole buffer as one chunk. parse() resets the state and registers the Events callbacks
 * with the parser itself as context. Each element start pushes a fresh dictionary, the name, the
 * attributes and an empty list of repeated keys onto parallel stacks, and text collects in
 * thisDetailInfo_. Each end pops that frame, combines its value with its attributes and adds it to
 * the frame below through addToParent. objectStack_ is always one deeper than the other three
 * stacks, because its bottom entry is the root holder, and rootObject_ is refreshed whenever only
 * that holder is left.
 */
#include "engine/Engine/WYXMLParser.h"

#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace {

std::string text(const xmlChar* characters) {
  // libxml2 passes null for an absent name or prefix, and this gives "".
  return characters ? std::string(reinterpret_cast<const char*>(characters)) : std::string();
}

// "prefix:name" as written in the document.
std::string qualifiedName(const xmlChar* localName, const xmlChar* prefix) {
  return prefix ? text(prefix) + ":" + text(localName) : text(localName);
}

// A value with the element's attributes: a dictionary of the attributes plus the entries of a
// dictionary value, or a text value under kWYXML_NodeValue. Without attributes the value as it is.
platform::Value combined(platform::Value value, const platform::Value& attributes) {
  const platform::Dictionary* attributeEntries = attributes.dictionary();
  // Example: <b>x</b> without attributes stays the text "x", while <b id="7">x</b> becomes {id:
  // "7", wy_xml_nodevalue: "x"}.
  if (!attributeEntries || attributeEntries->empty()) return value;
  platform::Dictionary result = *attributeEntries;
  if (const platform::Dictionary* entries = value.dictionary()) {
    // Child entries are set after the attributes, so a child element named like an attribute
    // replaces that attribute's value.
    for (const auto& [key, entry] : *entries) result.set(key, entry);
  } else if (value.isString()) {
    result.set(std::string(kWYXML_NodeValue), std::move(value));
  }
  return platform::Value(std::move(result));
}

// Adds a value to a parent dictionary under a key; a key met again becomes an array (listed in
// `arrayKeys`, which the root holder has none of). An array parent takes the value at its end.
void addToParent(platform::Value& parent, const std::string& key, platform::Value value,
                 std::vector<std::string>* arrayKeys) {
  // An array parent just gains the value at its end, and the key is not used.
  if (platform::Array* array = parent.array()) {
    array->push_back(std::move(value));
    return;
  }
  platform::Dictionary* dictionary = parent.dictionary();
  // A parent that is neither an array nor a dictionary drops the value.
  if (!dictionary) return;
  platform::Value* existing = dictionary->find(key);
  if (!existing) {
    dictionary->set(key, std::move(value));
    return;
  }
  // Example with three <b> siblings holding 1, 2 and 3: the first sets b="1"; the second finds
  // "1", which is not listed, so b becomes ["1","2"] and "b" is listed; the third is listed and
  // finds an array, so it is appended, giving ["1","2","3"].
  const bool listed = arrayKeys && std::find(arrayKeys->begin(), arrayKeys->end(), key) != arrayKeys->end();
  if (listed && existing->array()) {
    existing->array()->push_back(std::move(value));
    return;
  }
  *existing = platform::Value(platform::Array{std::move(*existing), std::move(value)});
  // Listing the key is what lets a third value be appended; an unlisted key whose value happens to
  // be an array is wrapped into a new pair instead.
  if (arrayKeys) arrayKeys->push_back(key);
}

template <typename T>
T popped(std::vector<T>& stack) {
  // Moves the top value out before pop_back destroys it.
  T top = std::move(stack.back());
  stack.pop_back();
  return top;
}

}  // namespace

// The libxml2 callbacks; the context is the parser.
struct WYXMLParser::Events {
  static void startElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                           int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                           const xmlChar** attributes) {
    platform::Dictionary entries;
    for (int i = 0; i < namespaceCount; ++i) {
      // Namespace declarations arrive as prefix/URI pairs; a null prefix is the default namespace
      // and is stored as "xmlns", any other as "xmlns:prefix".
      const xmlChar* name = namespaces[2 * i];
      entries.set(name ? "xmlns:" + text(name) : std::string("xmlns"), text(namespaces[2 * i + 1]));
    }
    // Five pointers an attribute: local name, prefix, namespace, start and end of the value.
    for (int i = 0; i < attributeCount; ++i) {
      const xmlChar** attribute = attributes + 5 * i;
      // The value is not null-terminated, so it is copied from the begin/end pointer pair.
      const auto* begin = reinterpret_cast<const char*>(attribute[3]);
      const auto* end = reinterpret_cast<const char*>(attribute[4]);
      entries.set(qualifiedName(attribute[0], attribute[1]), std::string(begin, end));
    }
    auto* parser = static_cast<WYXMLParser*>(context);
    // An element with neither attributes nor declarations passes a Null value, which combined
    // leaves untouched.
    parser->didStartElement(qualifiedName(localName, prefix),
                            entries.empty() ? platform::Value() : platform::Value(std::move(entries)));
  }

  static void endElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*) {
    static_cast<WYXMLParser*>(context)->didEndElement(qualifiedName(localName, prefix));
  }

  static void characters(void* context, const xmlChar* characters, int length) {
    static_cast<WYXMLParser*>(context)->foundCharacters(
        std::string_view(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(std::max(length, 0))));
  }
};

WYXMLParser::WYXMLParser(platform::Data data) : data_(std::move(data)) {}

WYXMLParser::WYXMLParser(std::string_view text) : data_(text.begin(), text.end()) {}

bool WYXMLParser::parse() {
  // The root holder is a dictionary that receives the document element under its name, and
  // rootObject_ is cleared so that an earlier result does not show through.
  objectStack_ = {platform::Value(platform::Dictionary())};  // the root holder
  keyStack_.clear();
  attributesStack_.clear();
  modifiedKeyArrayStack_.clear();
  rootObject_ = platform::Value();
  thisDetailInfo_.reset();

  // Function-local static initialisation runs xmlInitParser exactly once, even when several
  // threads call parse first.
  static const bool libraryReady = (xmlInitParser(), true);  // once, before any thread parses
  static_cast<void>(libraryReady);

  bool wellFormed = false;
  // xmlParseChunk takes an int length, so a buffer above INT_MAX is never parsed and parse returns
  // false.
  if (data_.size() <= static_cast<std::size_t>(INT_MAX)) {
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &Events::startElement;
    handler.endElementNs = &Events::endElement;
    handler.characters = &Events::characters;
    handler.ignorableWhitespace = &Events::characters;
    handler.cdataBlock = &Events::characters;
    // Errors are swallowed here; the answer comes from the status and the wellFormed flag below.
    handler.serror = [](void*, auto) {};  // errors answer through the result only
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(
        xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr), &xmlFreeParserCtxt);
    if (context) {
      // XML_PARSE_NONET keeps libxml2 from fetching external resources over the network.
      xmlCtxtUseOptions(context.get(), XML_PARSE_NONET);
      // The whole buffer goes in as the final chunk (terminate 1), so every callback runs inside
      // this call.
      const int status = xmlParseChunk(context.get(), reinterpret_cast<const char*>(data_.data()),
                                       static_cast<int>(data_.size()), 1);
      // The document counts as well formed only when the status is 0 and the context's own flag
      // agrees.
      wellFormed = status == 0 && context->wellFormed != 0;
    }
  }

  // The stacks are emptied whatever the outcome; rootObject_ keeps the last tree that was
  // completed.
  objectStack_.clear();
  keyStack_.clear();
  attributesStack_.clear();
  modifiedKeyArrayStack_.clear();
  return wellFormed;
}

void WYXMLParser::didStartElement(std::string name, platform::Value attributes) {
  // Each element gets its own frame: a child dictionary, its name, its attributes and its own list
  // of repeated keys.
  objectStack_.emplace_back(platform::Dictionary());
  keyStack_.push_back(name);
  attributesStack_.push_back(std::move(attributes));
  modifiedKeyArrayStack_.emplace_back();
  startElementName_ = std::move(name);
  // Text seen before a child element is dropped here, so only a leaf's text survives to its end.
  thisDetailInfo_.reset();
}

void WYXMLParser::foundCharacters(std::string_view characters) {
  // Text can arrive in several pieces (entities, CDATA, buffer boundaries), and each piece is
  // appended until the next start or end.
  if (!thisDetailInfo_) thisDetailInfo_.emplace();
  thisDetailInfo_->append(characters);
}

void WYXMLParser::didEndElement(const std::string& name) {
  // An end tag that arrives while only the root holder is on the stack is ignored.
  if (objectStack_.size() < 2 || keyStack_.empty()) return;  // no element open
  const auto parentArrayKeys = [this] {
    // Read after the pops below, this is the parent's list; it is null at the root holder.
    return modifiedKeyArrayStack_.empty() ? nullptr : &modifiedKeyArrayStack_.back();
  };
  // startElementName_ names the element opened last, so a match means no child started since then,
  // and the empty child dictionary gives way to the text.
  if (name == startElementName_) {
    // A leaf (the element opened last): its value is its text.
    objectStack_.pop_back();
    keyStack_.pop_back();
    modifiedKeyArrayStack_.pop_back();
    // An element without text gets "", so <b/> gives b="".
    platform::Value value = combined(platform::Value(thisDetailInfo_.value_or("")), attributesStack_.back());
    addToParent(objectStack_.back(), name, std::move(value), parentArrayKeys());
    attributesStack_.pop_back();
  } else if (name == keyStack_.back()) {
    platform::Value element = popped(objectStack_);
    keyStack_.pop_back();
    modifiedKeyArrayStack_.pop_back();
    addToParent(objectStack_.back(), name, combined(std::move(element), attributesStack_.back()), parentArrayKeys());
    attributesStack_.pop_back();
  }
  // Back at the root holder, the holder is copied out; for nested documents this happens only when
  // the document element closes.
  if (objectStack_.size() == 1) rootObject_ = objectStack_.front();
  // Whitespace between the closing tags of containers is thrown away here.
  thisDetailInfo_.reset();
}
