#pragma once
// Whether a statement that writes a file with no transaction declared (see
// db::Transaction) is refused, in every session of the process. On from the
// start, in the program and in the tests; a test that must see it on
// whatever came before holds testsupport::RefuseBareWrites.
namespace db {
void refuseBareWrites(bool on);
bool refusesBareWrites();
} // namespace db
