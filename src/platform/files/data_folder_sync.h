#pragma once
// Keeping the data folder where it outlives the process. On the desktop the folder is on disk and a
// commit is kept once it returns, so there is nothing to do. In a browser the folder lives in
// memory over IndexedDB (IDBFS): what changed reaches IndexedDB only when the folder is synced, which
// this asks for, a short while after the latest change (a burst of commits syncs once), and the page
// also syncs when it is hidden. Any thread; never waits.

namespace stuntline {

// The data folder's files changed (a store commit): have them kept.
void dataFolderChanged();

} // namespace stuntline
