#pragma once
// Whether a statement that writes a file with no transaction declared (see
// db::Transaction) is refused, in every session of the process. Off until
// the writes that still run outside one are mended (the books' and some
// windows' scratch rows, the tests' fixtures that type rows by hand); the
// tests of the program's writes turn it on for their time
// (testsupport::RefuseBareWrites).
namespace db {
void refuseBareWrites(bool on);
bool refusesBareWrites();
} // namespace db
