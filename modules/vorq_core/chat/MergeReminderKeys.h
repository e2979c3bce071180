#pragma once

// The all-users store's key of the last merged-reminder id given out.
const char kReminderIdKey[] = "MERGE_REMINDER_ID";
