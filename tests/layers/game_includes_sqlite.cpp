// Must not build: a game component never touches SQLite directly.
#include <sqlite3.h>
