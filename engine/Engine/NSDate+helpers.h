#pragma once
// NSDate(helpers): how long ago a moment was, as short Chinese texts. The time since the moment
// (now: the clock in force, platform::dispatch::wallNow) gives whole days, hours and minutes,
// truncated toward zero, and seconds as an absolute number; a moment in the future thus reads as
// seconds. All divisions are integer divisions.

#include <string>

#include "platform/foundation/Value.h"

namespace helpers {

// "%d年" (days / 365), "%d个月" (days / 30, from 30 days), "%d周" (days / 7, from 7 days), "%d天",
// "%d小时", "%d分钟", "%d秒钟".
std::string fuzzyTimeInt(int secondsSince1970);
// "%d年前", "%d周前" (days / 7, from 30 days), "%d天前" (1 to 29 days), "%d小时前", "%d分钟前",
// "%d秒钟前". The moment is read as a number or a text answers intValue.
std::string fuzzyTime(const platform::Value& secondsSince1970);

}  // namespace helpers
