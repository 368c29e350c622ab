// JSON values to content values: numbers within range, lists of numbers, and field values
// guided by the field's declared type.
#pragma once

#include <cstddef>
#include <string>

#include "engine/scene_file/json_doc.h"
#include "platform/declaration.h"
#include "platform/value.h"

namespace plimo::scenefile {

/// Finite and within ±kMaxNumber.
bool numberInRange(double d);
/// A number within range.
bool readNumber(JV j, double& out);
/// A list of `minN`..`maxN` numbers within range.
bool readNumbers(JV j, size_t minN, size_t maxN, float* out, size_t& n);

/// "the number 1e+300 is out of range (numbers go up to 1e12)".
std::string outOfRange(double d);
/// For a value refused as a transform or layer: the out-of-range number in it, if that was why.
std::string rangeProblem(JV j);
/// "a list of 2 items", "the number 40", "a text": what a refused value was, for messages.
std::string valueText(JV v);

/// JSON to a content value, guided by the field's type (null outside a field). `level`
/// counts the depth inside a custom value (-1 outside one): there a "target" text at the
/// first level is an object path, as in event bindings; deeper ones (animation tracks) stay
/// texts. References stay paths (Value::ref) until the scene's objects exist.
bool toValue(JV j, const FieldType* t, int level, Value& out, std::string& err);

}  // namespace plimo::scenefile
