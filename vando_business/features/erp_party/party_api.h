#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vando::party {

// Requests and record readings shared by the party register's pages. Every id goes into a
// request path or an in-app route through one percent-encoded segment, so a party id holding
// "/", "?" or "#" can never address another resource or page.
namespace partyapi {

// "/party/persons/<id>" and the like; absent for an id that cannot be one segment ("", ".", "..").
std::optional<QString> recordPath(const QString &collection, const QString &partyId);
// "/party/parties/<party id>/<collection>[/<record id>]"; absent when an id cannot be a segment.
std::optional<QString> subRecordPath(const QString &partyId, const QString &collection,
                                     const std::optional<QString> &recordId = std::nullopt);
// The in-app route of a record, e.g. "/party/persons/<id>" or ".../<id>/edit".
QString route(const QString &collection, const QString &partyId, const QString &suffix = {});

// The rows of a list answer: the payload when it is a list, else its "data" list; objects only.
QList<Json> listRows(const Json &payload);
// The new party id of a create answer: its "party_id" as text when present.
std::optional<QString> createdPartyId(const Json &payload);
// A row's id: "party_id", else "id" (text form, trimmed); empty when both are absent.
QString rowId(const Json &row, bool fallBackToId = true);
// "full_name" when present, else first and last name joined and trimmed.
QString personName(const Json &person);
// The text form of a key, empty when absent.
QString textOf(const Json &object, std::string_view key);
// Exactly the JSON true.
bool isTrue(const Json &object, std::string_view key);

// The contact-point icon for a kind (case-sensitive parts: email, phone/mobile, web/url).
QString contactIcon(const QString &kind);
// Material palette colour of a party status (lower-cased): active, inactive, merged, deleted.
QString statusColor(const QString &status);
QString kycStatusColor(const QString &status);

// The initial contact points of a created person: e-mail first and primary, then the phone.
Json initialContactPoints(const QString &email, const QString &phone);
// The user-account role that links a person to its account.
Json authUserRole(const QString &userId);

// The person whose account link the page may repair: the account reference held by the record
// ("external_ref" of the person, else of the answer), else absent.
QString externalRef(const Json &detail);
// The first primary e-mail point's value, else the last e-mail point's; empty when none.
QString personEmail(const Json &detail);
// The id of the account whose e-mail equals `email` ignoring case; empty when none does.
QString accountIdForEmail(const Json &accounts, const QString &email);

} // namespace partyapi
} // namespace vando::party
