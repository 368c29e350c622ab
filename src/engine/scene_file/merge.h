// How an entry changes the object it is written over (a template's copy, or an included
// object the including file overrides): given keys win, components merge by type, children
// merge by name.
#pragma once

#include "engine/scene_file/entries.h"
#include "engine/scene_file/reporter.h"

namespace plimo::scenefile {

/// Sets `s.count` from its children's counts.
void recount(ObjEntry& s);

/// The entry `e` changes `base`. A child entry naming a child that `base` has more than once
/// cannot tell which one it changes: that is reported, naming `base` as `baseKind` ("the
/// template"), and the entry is added instead.
void mergeInto(ObjEntry& base, ObjEntry&& e, Reporter& reporter, const char* baseKind);

}  // namespace plimo::scenefile
