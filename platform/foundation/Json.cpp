// JSON through Qt's JSON document.

#include "platform/foundation/Json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// Passes the size explicitly, so conversion reads exactly that many bytes and does not stop at the
// first zero byte.
QString qString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string stdString(const QString& text) { return text.toUtf8().toStdString(); }

// Converts a value below the top level; false (with the reason) for what JSON cannot hold.
bool toJsonValue(const Value& value, QJsonValue& out, std::string& error) {
  // Each case either fills `out` and returns true or writes `error` and returns false; Data and
  // Date are refused because JSON has no such kind.
  switch (value.type()) {
    case Value::Type::Null: out = QJsonValue(QJsonValue::Null); return true;
    case Value::Type::Bool: out = QJsonValue(*value.boolean()); return true;
    case Value::Type::Integer: out = QJsonValue(static_cast<qint64>(*value.integer())); return true;
    case Value::Type::Real: {
      const double number = *value.real();
      // JSON text has no spelling for NaN or infinity, so such a number fails the whole write, and
      // the message tells which of the two it was.
      if (!std::isfinite(number)) {
        error = std::isnan(number) ? "Invalid number value (NaN) in JSON write" : "Invalid number value (infinite) in JSON write";
        return false;
      }
      out = QJsonValue(number);
      return true;
    }
    case Value::Type::String: out = QJsonValue(qString(*value.string())); return true;
    case Value::Type::Data: error = "Invalid type in JSON write (Data)"; return false;
    case Value::Type::Date: error = "Invalid type in JSON write (Date)"; return false;
    case Value::Type::Array: {
      QJsonArray array;
      for (const Value& element : *value.array()) {
        QJsonValue converted;
        // The first element that fails stops the conversion: the partly built array is dropped and
        // `error` keeps the innermost reason.
        if (!toJsonValue(element, converted, error)) return false;
        array.append(converted);
      }
      out = array;
      return true;
    }
    case Value::Type::Dictionary: {
      QJsonObject object;
      for (const auto& [key, element] : *value.dictionary()) {
        QJsonValue converted;
        if (!toJsonValue(element, converted, error)) return false;
        object.insert(qString(key), converted);
      }
      out = object;
      return true;
    }
  }
  // Reached only for a type value that matches none of the cases above.
  error = "Invalid type in JSON write";
  return false;
}

Value fromJsonValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool: return Value(value.toBool());
    case QJsonValue::Double: {
      // The document keeps integral numbers that fit 64 bits as integers.
      const QVariant variant = value.toVariant();
      // For example "42" comes back as Integer 42, while "2.5" comes back as Real 2.5.
      if (variant.typeId() == QMetaType::LongLong) return Value(static_cast<long long>(variant.toLongLong()));
      return Value(value.toDouble());
    }
    case QJsonValue::String: return Value(stdString(value.toString()));
    case QJsonValue::Array: {
      Array array;
      for (const QJsonValue& element : value.toArray()) array.push_back(fromJsonValue(element));
      return Value(std::move(array));
    }
    case QJsonValue::Object: {
      Dictionary dictionary;
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) dictionary.set(stdString(it.key()), fromJsonValue(it.value()));
      return Value(std::move(dictionary));
    }
    // Both become the default-constructed Value.
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
  }
  return Value();
}

}  // namespace

std::optional<std::string> toJson(const Value& value, bool pretty, std::string* error) {
  std::string reason;
  QJsonValue converted;
  // A scalar such as 5 is refused at the top even though toJsonValue could convert it, because a
  // document is built only from an array or an object.
  if (!value.isArray() && !value.isDictionary()) {
    reason = "Invalid top-level type in JSON write";
  } else if (toJsonValue(value, converted, reason)) {
    // The top-level check above guarantees `converted` is an array or an object here.
    const QJsonDocument document = converted.isArray() ? QJsonDocument(converted.toArray()) : QJsonDocument(converted.toObject());
    const QByteArray text = document.toJson(pretty ? QJsonDocument::Indented : QJsonDocument::Compact);
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
  }
  // `error` is written only on failure; a successful call leaves it untouched.
  if (error) *error = reason;
  return std::nullopt;
}

std::optional<Value> fromJson(std::string_view text) {
  // QByteArray takes its length as qsizetype, so longer text gives nullopt without being parsed.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())) return std::nullopt;
  QJsonParseError status{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &status);
  // Any parse error gives nullopt, with no position reported to the caller.
  if (status.error != QJsonParseError::NoError || document.isNull()) return std::nullopt;
  if (document.isArray()) return fromJsonValue(document.array());
  // A document that parsed and is not null or an array is an object here.
  return fromJsonValue(document.object());
}

}  // namespace platform
