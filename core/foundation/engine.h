#pragma once

// The database engine: the embedded single-file database (SQLite) or the shared server
// (PostgreSQL).
enum class Engine { Embedded, Server };
