#pragma once
// The frame of every title defects command that writes (services/
// defect_register/commit.hpp), with the last step of every command that
// changes a matter's title defects data (db/documents_store.hpp): the
// matter is stamped and the changed document announced (vault mirror, sync
// outbox), inside the command's one transaction.
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "services/defect_register/commit.hpp"
