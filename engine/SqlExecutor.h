#pragma once

#include "engine/QueryResult.h"
#include "engine/SqlParser.h"

#include <memory>

namespace sql {

// Runs a statement in one pass over its table; keeps only the result rows. Throws DbError.
std::unique_ptr<QueryResult> Execute(const Select &select);

} // namespace sql
