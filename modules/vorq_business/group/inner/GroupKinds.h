#pragma once

// What the group module's files share: the kinds of group, the joined state, the
// default team and the customers' application.
namespace group {

const int kOrdinaryGroup = 1;
const int kSaleGroup = 2;
// A member's or a group's state once joined.
const int kJoined = 3;
const char kDefaultTeam[] = "0";
const char kCustomerApp[] = "im.customer";
// Between the names of a group tip.
const char kSeparator[] = "、";

} // namespace group
