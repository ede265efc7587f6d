// Regular expressions over QRegularExpression, whose offsets are UTF-16 code units already.

#include "platform/foundation/RegularExpression.h"

#include <QRegularExpression>
#include <QString>

namespace platform {

// Held as a shared_ptr to const, so copies of one made expression use the same compiled pattern.
struct RegularExpression::Impl {
  QRegularExpression expression;
};

namespace {

QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<RegularExpression> RegularExpression::make(std::string_view pattern, unsigned options) {
  QRegularExpression::PatternOptions qtOptions = QRegularExpression::NoPatternOption;
  // Only these two option bits are mapped to Qt pattern options; any other bits are ignored.
  if (options & CaseInsensitive) qtOptions |= QRegularExpression::CaseInsensitiveOption;
  if (options & DotMatchesLineSeparators) qtOptions |= QRegularExpression::DotMatchesEverythingOption;
  auto impl = std::make_shared<Impl>();
  impl->expression = QRegularExpression(toQString(pattern), qtOptions);
  if (!impl->expression.isValid()) return std::nullopt;
  // Compiles the pattern now, before the Impl is shared as const, rather than at the first match.
  impl->expression.optimize();
  return RegularExpression(std::string(pattern), std::move(impl));
}

std::string RegularExpression::escapedPattern(std::string_view text) {
  return QRegularExpression::escape(toQString(text)).toStdString();
}

// Matching runs on a QString, so capturedStart and capturedLength already count UTF-16 code units.
// For the text "é!" and the pattern "!", the range is {1, 1}, although the byte offset of "!" is
// 2.
std::vector<TextRange> RegularExpression::matchesInString(std::string_view text) const {
  std::vector<TextRange> ranges;
  const QString subject = toQString(text);
  auto matches = impl_->expression.globalMatch(subject);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    ranges.push_back({static_cast<std::size_t>(match.capturedStart()), static_cast<std::size_t>(match.capturedLength())});
  }
  return ranges;
}

}  // namespace platform
