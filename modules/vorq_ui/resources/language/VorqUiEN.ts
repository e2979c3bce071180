<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>DownloaderCell</name>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Succeed</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>File not exist</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>Copy Failed</source>
        <translation>Copy failed</translation>
    </message>
    <message>
        <source>Message not exist</source>
        <translation>Message not found</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>%1 send in %2</source>
        <translation>%1 sent at %2</translation>
    </message>
</context>
<context>
    <name>ParvuScreenShotIndicatorWidget</name>
    <message>
        <source>x %1, y %2</source>
        <translation>x %1, y %2</translation>
    </message>
</context>
<context>
    <name>ParvuScreenShotToolBarWidget</name>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>[awesome]</source>
        <translation>[Awesome]</translation>
    </message>
    <message>
        <source>[celebrate]</source>
        <translation>[Celebrate]</translation>
    </message>
    <message>
        <source>[red envelope]</source>
        <translation>[Red packet]</translation>
    </message>
    <message>
        <source>[expect]</source>
        <translation>[Hopeful]</translation>
    </message>
    <message>
        <source>[Good]</source>
        <translation>[Good]</translation>
    </message>
    <message>
        <source>[GET]</source>
        <translation>[GET]</translation>
    </message>
    <message>
        <source>[OK]</source>
        <translation>[OK]</translation>
    </message>
    <message>
        <source>[Hug up]</source>
        <translation>[Hugs]</translation>
    </message>
    <message>
        <source>[heart]</source>
        <translation>[Finger heart]</translation>
    </message>
    <message>
        <source>[Pellu]</source>
        <translation>[Pellu]</translation>
    </message>
    <message>
        <source>[Serve]</source>
        <translation>[At your service]</translation>
    </message>
    <message>
        <source>[Namaste]</source>
        <translation>[Namaste]</translation>
    </message>
    <message>
        <source>[YES]</source>
        <translation>[YES]</translation>
    </message>
    <message>
        <source>[Cart]</source>
        <translation>[Cart]</translation>
    </message>
    <message>
        <source>[sure]</source>
        <translation>[No problem]</translation>
    </message>
    <message>
        <source>[sorry]</source>
        <translation>[Sorry]</translation>
    </message>
    <message>
        <source>[Coupon]</source>
        <translation>[Coupon]</translation>
    </message>
    <message>
        <source>[Kneel down]</source>
        <translation>[Kneel]</translation>
    </message>
    <message>
        <source>[Bow]</source>
        <translation>[Bow]</translation>
    </message>
    <message>
        <source>[love]</source>
        <translation>[Love]</translation>
    </message>
    <message>
        <source>[comfort]</source>
        <translation>[Comfort]</translation>
    </message>
    <message>
        <source>[disdain]</source>
        <translation>[Scorn]</translation>
    </message>
    <message>
        <source>[cry]</source>
        <translation>[Sob]</translation>
    </message>
    <message>
        <source>[cheerful]</source>
        <translation>[Cheerful]</translation>
    </message>
    <message>
        <source>[cake]</source>
        <translation>[Cake]</translation>
    </message>
    <message>
        <source>[fly kiss]</source>
        <translation>[Blow a kiss]</translation>
    </message>
    <message>
        <source>[rage]</source>
        <translation>[Angry]</translation>
    </message>
    <message>
        <source>[handclap]</source>
        <translation>[Applause]</translation>
    </message>
    <message>
        <source>[Laugh and cry]</source>
        <translation>[Tears of joy]</translation>
    </message>
    <message>
        <source>[shy]</source>
        <translation>[Shy]</translation>
    </message>
    <message>
        <source>[Lost]</source>
        <translation>[Let down]</translation>
    </message>
    <message>
        <source>[black line]</source>
        <translation>[Speechless]</translation>
    </message>
    <message>
        <source>[arrogance]</source>
        <translation>[Smug]</translation>
    </message>
    <message>
        <source>[Bad laugh]</source>
        <translation>[Smirk]</translation>
    </message>
    <message>
        <source>[amazed]</source>
        <translation>[Surprised]</translation>
    </message>
    <message>
        <source>[pitiful]</source>
        <translation>[Puppy eyes]</translation>
    </message>
    <message>
        <source>[cool]</source>
        <translation>[Cool]</translation>
    </message>
    <message>
        <source>[gift]</source>
        <translation>[Gift]</translation>
    </message>
    <message>
        <source>[smile fatuously]</source>
        <translation>[Silly grin]</translation>
    </message>
    <message>
        <source>[flower]</source>
        <translation>[Flowers]</translation>
    </message>
    <message>
        <source>[kiss]</source>
        <translation>[Kiss]</translation>
    </message>
    <message>
        <source>[pornographic]</source>
        <translation>[Heart eyes]</translation>
    </message>
    <message>
        <source>[fall ill]</source>
        <translation>[Sick]</translation>
    </message>
    <message>
        <source>[rupture]</source>
        <translation>[Breakdown]</translation>
    </message>
    <message>
        <source>[sleepy]</source>
        <translation>[Sleepy]</translation>
    </message>
    <message>
        <source>[sigh]</source>
        <translation>[Sigh]</translation>
    </message>
    <message>
        <source>[titter]</source>
        <translation>[Snicker]</translation>
    </message>
    <message>
        <source>[emesis]</source>
        <translation>[Vomit]</translation>
    </message>
    <message>
        <source>[naughty]</source>
        <translation>[Cheeky]</translation>
    </message>
    <message>
        <source>[smile]</source>
        <translation>[Smile]</translation>
    </message>
    <message>
        <source>[sorrowful]</source>
        <translation>[Upset]</translation>
    </message>
    <message>
        <source>[handshake]</source>
        <translation>[Handshake]</translation>
    </message>
    <message>
        <source>[question mark]</source>
        <translation>[Puzzled]</translation>
    </message>
    <message>
        <source>[cattiness]</source>
        <translation>[Sly]</translation>
    </message>
    <message>
        <source>[hug]</source>
        <translation>[Hug]</translation>
    </message>
    <message>
        <source>[cover face]</source>
        <translation>[Facepalm]</translation>
    </message>
    <message>
        <source>[bye]</source>
        <translation>[Bye]</translation>
    </message>
    <message>
        <source>[very well]</source>
        <translation>[Great]</translation>
    </message>
    <message>
        <source>[Heartbreak]</source>
        <translation>[Broken heart]</translation>
    </message>
    <message>
        <source>[Hmph]</source>
        <translation>[Hmph]</translation>
    </message>
    <message>
        <source>[won&apos;t do]</source>
        <translation>[No way]</translation>
    </message>
    <message>
        <source>[common soldier]</source>
        <translation>[Little soldier]</translation>
    </message>
    <message>
        <source>[bulb]</source>
        <translation>[Light bulb]</translation>
    </message>
    <message>
        <source>[Telephone]</source>
        <translation>[Phone]</translation>
    </message>
    <message>
        <source>[think]</source>
        <translation>[Thinking]</translation>
    </message>
    <message>
        <source>[feel sleepy]</source>
        <translation>[Drowsy]</translation>
    </message>
    <message>
        <source>[flyer]</source>
        <translation>[Flyer]</translation>
    </message>
    <message>
        <source>[struggle]</source>
        <translation>[Strive]</translation>
    </message>
    <message>
        <source>[crazy]</source>
        <translation>[Frantic]</translation>
    </message>
    <message>
        <source>[embarrassed]</source>
        <translation>[Awkward]</translation>
    </message>
    <message>
        <source>[happy]</source>
        <translation>[Glad]</translation>
    </message>
    <message>
        <source>[Sad]</source>
        <translation>[Sad]</translation>
    </message>
    <message>
        <source>[hunger]</source>
        <translation>[Hungry]</translation>
    </message>
    <message>
        <source>[terrified]</source>
        <translation>[Scared]</translation>
    </message>
    <message>
        <source>[coffee]</source>
        <translation>[Coffee]</translation>
    </message>
    <message>
        <source>[cute]</source>
        <translation>[Cute]</translation>
    </message>
    <message>
        <source>[cola]</source>
        <translation>[Cola]</translation>
    </message>
    <message>
        <source>[mouth-muffle]</source>
        <translation>[Oops]</translation>
    </message>
    <message>
        <source>[skull]</source>
        <translation>[Skull]</translation>
    </message>
    <message>
        <source>[lacrimation]</source>
        <translation>[Tears]</translation>
    </message>
    <message>
        <source>[rice]</source>
        <translation>[Rice]</translation>
    </message>
    <message>
        <source>[lemon]</source>
        <translation>[Lemon]</translation>
    </message>
    <message>
        <source>[NO]</source>
        <translation>[NO]</translation>
    </message>
    <message>
        <source>[frown]</source>
        <translation>[Frown]</translation>
    </message>
    <message>
        <source>[victory]</source>
        <translation>[Victory]</translation>
    </message>
    <message>
        <source>[time]</source>
        <translation>[Time]</translation>
    </message>
    <message>
        <source>[sun]</source>
        <translation>[Sun]</translation>
    </message>
    <message>
        <source>[curse]</source>
        <translation>[Curse]</translation>
    </message>
    <message>
        <source>[Pig Pig]</source>
        <translation>[Pig]</translation>
    </message>
    <message>
        <source>[Football]</source>
        <translation>[Football]</translation>
    </message>
    <message>
        <source>[shock]</source>
        <translation>[Shocked]</translation>
    </message>
    <message>
        <source>[give a like]</source>
        <translation>[Like]</translation>
    </message>
    <message>
        <source>classic</source>
        <translation>Classic</translation>
    </message>
    <message>
        <source>MIRT</source>
        <translation>MIRT</translation>
    </message>
    <message>
        <source>no results found</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>Platform Tips</source>
        <translation>Platform tips</translation>
    </message>
</context>
<context>
    <name>SetQucikCodeWidget</name>
    <message>
        <source>设置快捷编码</source>
        <translation>Set the quick code</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>说明：</source>
        <translation>How to use:</translation>
    </message>
    <message>
        <source>在输入框中输入#后输入表情快捷</source>
        <translation>Type # then the code</translation>
    </message>
    <message>
        <source>编码，可直接定</source>
        <translation>in the input box to</translation>
    </message>
    <message>
        <source>位至输入框中</source>
        <translation>insert this emoji.</translation>
    </message>
</context>
<context>
    <name>ZorvanScreenShotDialog</name>
    <message>
        <source>Screen to capture: drag to select, arrows move the selection</source>
        <translation>Screen to capture: drag to select, arrows move the selection</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>ZorvanScreenShotGenerator</name>
    <message>
        <source>The picture could not be saved to %1. Choose another folder, or copy it with Done.</source>
        <translation>The picture could not be saved to %1. Choose another folder, or copy it with Done.</translation>
    </message>
    <message>
        <source>Save the screenshot</source>
        <translation>Save the screenshot</translation>
    </message>
</context>
<context>
    <name>vorq::AboutDialog</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>About Tallo</source>
        <translation>About Tallo</translation>
    </message>
    <message>
        <source>Tallo Redivadev</source>
        <translation>Tallo Redivadev</translation>
    </message>
    <message>
        <source>Copyright (c) ZorVan. All rights reserved.</source>
        <translation>Copyright (c) Zorvan. All rights reserved.</translation>
    </message>
    <message>
        <source>check user protocol</source>
        <translation>User agreement</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>check update</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>What&apos;s new</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>(build %1 of %2)</source>
        <translation>(Build %1 of %2)</translation>
    </message>
    <message>
        <source>tallo workbench</source>
        <translation>Tallo workbench</translation>
    </message>
</context>
<context>
    <name>vorq::AccountWidget</name>
    <message>
        <source>TalLo Phone</source>
        <translation>Tallo Phone</translation>
    </message>
    <message>
        <source>recharge</source>
        <translation>Top up</translation>
    </message>
    <message>
        <source>new</source>
        <translation>New</translation>
    </message>
    <message>
        <source>old</source>
        <translation>Old</translation>
    </message>
    <message>
        <source>Balance: over 2bn min</source>
        <translation>Balance: over 2bn min</translation>
    </message>
    <message>
        <source>Balance: %1 minutes</source>
        <translation>Balance: %1 minutes</translation>
    </message>
    <message>
        <source>The current balance is insufficient, please</source>
        <translation>Your balance is too low. Please</translation>
    </message>
</context>
<context>
    <name>vorq::AddBlacklistWidget</name>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>black record</source>
        <translation>Blacklist records</translation>
    </message>
    <message>
        <source>add blacklist</source>
        <translation>Add to blacklist</translation>
    </message>
    <message>
        <source>add blacklist failed, try again later</source>
        <translation>Adding to the blacklist failed. Try again later</translation>
    </message>
    <message>
        <source>your shop only add one customer to blacklist everyday, accord platform rules, maybe cancel this function if you malicious pull into blacklist, please do it carefully!</source>
        <translation>By the platform&apos;s rules a shop may blacklist one customer a day, and blacklisting in bad faith may cost the shop this function. Please be careful.</translation>
    </message>
    <message>
        <source>add black</source>
        <translation>Add to blacklist</translation>
    </message>
    <message>
        <source>del blacklist</source>
        <translation>Remove from blacklist</translation>
    </message>
    <message>
        <source>are you sure to del blacklist?</source>
        <translation>Remove this customer from the blacklist?</translation>
    </message>
    <message>
        <source>add blacklist succ</source>
        <translation>Added to the blacklist</translation>
    </message>
    <message>
        <source>add blacklist failed</source>
        <translation>Adding to the blacklist failed</translation>
    </message>
    <message>
        <source>del blacklist succ</source>
        <translation>Removed from the blacklist</translation>
    </message>
    <message>
        <source>del blacklist failed</source>
        <translation>Removing from the blacklist failed</translation>
    </message>
    <message>
        <source>please wait and result will notice by system msg</source>
        <translation>Please wait: a system message will give the result</translation>
    </message>
    <message>
        <source>%1 add blacklist succ, you could check it at reception-history chat-shop blacklist</source>
        <translation>%1 was added to the blacklist. See it in Service &gt; Consulted &gt; Shop blacklist</translation>
    </message>
    <message>
        <source>%1 add blacklist failed</source>
        <translation>%1 could not be added to the blacklist</translation>
    </message>
    <message>
        <source>%1 delete blacklist succ</source>
        <translation>%1 was removed from the blacklist</translation>
    </message>
    <message>
        <source>%1 delete blacklist failed</source>
        <translation>%1 could not be removed from the blacklist</translation>
    </message>
</context>
<context>
    <name>vorq::AddPhotoWidget</name>
    <message>
        <source>import photo</source>
        <translation>Import picture</translation>
    </message>
</context>
<context>
    <name>vorq::AddQuickReplyDialog</name>
    <message>
        <source>Please enter short phrases (up to 700 words)</source>
        <translation>Type the reply (up to 700 characters)</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>Add emoji</translation>
    </message>
    <message>
        <source>Can import one image (less than 4MB)</source>
        <translation>You can add one picture (under 4 MB)</translation>
    </message>
    <message>
        <source>select group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Please enter a group name!</source>
        <translation>Enter a group name</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>quick code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Letters,numbers,Chinese</source>
        <translation>Letters, digits, Chinese</translation>
    </message>
    <message>
        <source>The selected file format is not supported!</source>
        <translation>This file type is not supported</translation>
    </message>
    <message>
        <source>please select file</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>The selected file exceeds 4M</source>
        <translation>The file is larger than 4 MB</translation>
    </message>
    <message>
        <source>The group name cannot be empty!</source>
        <translation>The group name cannot be empty</translation>
    </message>
    <message>
        <source>The length is limited to 20 characters!</source>
        <translation>Up to 20 characters</translation>
    </message>
    <message>
        <source>The input text exceeds 700 words!</source>
        <translation>The text is longer than 700 characters</translation>
    </message>
    <message>
        <source>Please input quick reply!</source>
        <translation>Enter the quick reply</translation>
    </message>
    <message>
        <source>Fast encoding is limited to %1 characters</source>
        <translation>A quick code has up to %1 characters</translation>
    </message>
    <message>
        <source>Please add a group first</source>
        <translation>Add a group first</translation>
    </message>
    <message>
        <source>The picture could not be prepared for upload</source>
        <translation>The picture could not be prepared for upload</translation>
    </message>
    <message>
        <source>The current group has exceeded the upper limit of 100 phrases, please adjust and try again!</source>
        <translation>This group already holds 100 quick replies, its limit. Make room and try again</translation>
    </message>
    <message>
        <source>Enter &quot; / &quot; + &quot;fast code&quot; or keyword in the input box to search.  Enter numbers,↑ and ↓ to select, and Enter to confirm.</source>
        <translation>Type &quot;/&quot; and the quick code or a word in the input box to search. Press ↑ and ↓ to choose and Enter to confirm.</translation>
    </message>
    <message>
        <source>Quick reply text</source>
        <translation>Quick reply text</translation>
    </message>
</context>
<context>
    <name>vorq::AiteSelector</name>
    <message>
        <source>All Member</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <source>Members to mention</source>
        <translation>Members to mention</translation>
    </message>
</context>
<context>
    <name>vorq::Announcements</name>
    <message>
        <source>%1 in %2 writes: %3</source>
        <translation>%1 in %2 writes: %3</translation>
    </message>
    <message>
        <source>a group chat</source>
        <translation>a group chat</translation>
    </message>
    <message>
        <source>New customer waiting: %1</source>
        <translation>New customer waiting: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n customer(s) waiting: %1</source>
        <translation>
            <numerusform>%n customer waiting: %1</numerusform>
            <numerusform>%n customers waiting: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 writes: %2</source>
        <translation>%1 writes: %2</translation>
    </message>
    <message>
        <source>Now with %1</source>
        <translation>Now with %1</translation>
    </message>
    <message>
        <source>The consultation with %1 has ended</source>
        <translation>The consultation with %1 has ended</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>Not sent: %1 (%2)</source>
        <translation>Not sent: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>vorq::ApplyRosterCell</name>
    <message>
        <source>Waiting Verify</source>
        <translation>Awaiting approval</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>Decline</translation>
    </message>
</context>
<context>
    <name>vorq::ApplyRosterWidget</name>
    <message>
        <source>operation failed</source>
        <translation>The operation failed</translation>
    </message>
    <message>
        <source>Friend requests</source>
        <translation>Friend requests</translation>
    </message>
</context>
<context>
    <name>vorq::AskedChat</name>
    <message>
        <source>Another chat was opened before you answered: nothing was done</source>
        <translation>Another chat was opened before you answered: nothing was done</translation>
    </message>
</context>
<context>
    <name>vorq::AttachmentDownloader</name>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Please select a storage directory</source>
        <translation>Choose a folder to save to</translation>
    </message>
    <message>
        <source>Download Manager</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Only store the last 1000 download records</source>
        <translation>Only the last 1,000 downloads are kept</translation>
    </message>
    <message>
        <source>retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>vorq::BKChatPanelWidget</name>
    <message>
        <source>The current account is offline. Please check the network.</source>
        <translation>This account is offline. Check the network.</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, May leave a message</source>
        <translation>Customers can only leave messages</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>revoke msg failed </source>
        <translation>Recalling the message failed</translation>
    </message>
</context>
<context>
    <name>vorq::BadgeDialog</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>wear</source>
        <translation>Wear</translation>
    </message>
    <message>
        <source>accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>After closing, it cannot be worn again. Are you sure not to wear the badge?</source>
        <translation>Once closed, the badge cannot be worn again. Close without wearing it?</translation>
    </message>
</context>
<context>
    <name>vorq::BaseSettings</name>
    <message>
        <source>login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>skin</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>main panel</source>
        <translation>Main window</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>state</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>remain</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>Video playback</translation>
    </message>
    <message>
        <source>file manager</source>
        <translation>File management</translation>
    </message>
    <message>
        <source>clear cache</source>
        <translation>Clear cache</translation>
    </message>
    <message>
        <source>webview</source>
        <translation>Web pages</translation>
    </message>
    <message>
        <source>Automatic login at startup</source>
        <translation>Log in automatically at startup</translation>
    </message>
    <message>
        <source>Automatically merge multiple Windows when you log in to multiple accounts</source>
        <translation>Merge the windows of several logged-in accounts into one</translation>
    </message>
    <message>
        <source>Do not show the reminder box when clicking the close button on the main panel</source>
        <translation>Don&apos;t ask when the main window&apos;s close button is clicked</translation>
    </message>
    <message>
        <source>Click the close button on the main panel</source>
        <translation>When the main window&apos;s close button is clicked</translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation>Minimize to tray</translation>
    </message>
    <message>
        <source>Exit program</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>scale (take effect for all accounts after restart)</source>
        <translation>Scale (for all accounts, after a restart)</translation>
    </message>
    <message>
        <source>follow system</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>The status after login is</source>
        <translation>Status after login</translation>
    </message>
    <message>
        <source>The receive/suspend status will be synchronized between the computer and the phone</source>
        <translation>Online and Away are kept the same on the computer and the phone</translation>
    </message>
    <message>
        <source>Reception message reminder</source>
        <translation>Customer message reminders</translation>
    </message>
    <message>
        <source>Chat message reminder</source>
        <translation>Chat message reminders</translation>
    </message>
    <message>
        <source>Including customer consultation messages and marketing group chat messages</source>
        <translation>Customer consultations and sales group chats</translation>
    </message>
    <message>
        <source>Contains internal single chat and group chat messages</source>
        <translation>Internal one-to-one and group chats</translation>
    </message>
    <message>
        <source>Remind the way</source>
        <translation>How to remind</translation>
    </message>
    <message>
        <source>Bring the workbench window up to the top layer</source>
        <translation>Bring the workbench to the front</translation>
    </message>
    <message>
        <source>Lower right floating window</source>
        <translation>Pop-up at the bottom right</translation>
    </message>
    <message>
        <source>Taskbar reminders only</source>
        <translation>Taskbar only</translation>
    </message>
    <message>
        <source>May ignore customer new message, please choose carefully</source>
        <translation>You may miss new customer messages: choose carefully</translation>
    </message>
    <message>
        <source>Prompt tone setting</source>
        <translation>Alert sound</translation>
    </message>
    <message>
        <source>no voice</source>
        <translation>No sound</translation>
    </message>
    <message>
        <source>Still remind the currently selected customer when there is a new message</source>
        <translation>Also remind me of new messages from the selected customer</translation>
    </message>
    <message>
        <source>Built in player</source>
        <translation>Built-in player</translation>
    </message>
    <message>
        <source>Video Playback</source>
        <translation>Video playback</translation>
    </message>
    <message>
        <source>open url free</source>
        <translation>Open links without logging in</translation>
    </message>
    <message>
        <source>webview scan</source>
        <translation>Scan codes in web pages</translation>
    </message>
    <message>
        <source>Modify the application cache path and restart the application after modification</source>
        <translation>Change the cache folder (takes effect after a restart)</translation>
    </message>
    <message>
        <source>Modify the dir</source>
        <translation>Change folder</translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Start automatically when the computer starts</source>
        <translation>Start with the computer</translation>
    </message>
    <message>
        <source>DingTallo</source>
        <translation>DingTallo</translation>
    </message>
    <message>
        <source>TalLo</source>
        <translation>Tallo</translation>
    </message>
    <message>
        <source>DingDing</source>
        <translation>DingDing</translation>
    </message>
    <message>
        <source>DiTallo</source>
        <translation>DiTallo</translation>
    </message>
</context>
<context>
    <name>vorq::BizTagAreaWidget</name>
    <message>
        <source>business</source>
        <translation>Business</translation>
    </message>
</context>
<context>
    <name>vorq::BizTagWidget</name>
    <message>
        <source>Input search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Cancel mark</source>
        <translation>Remove the tag</translation>
    </message>
    <message>
        <source>No select tag</source>
        <translation>No tag selected</translation>
    </message>
    <message>
        <source>No find tag</source>
        <translation>No tag found</translation>
    </message>
    <message>
        <source>Marking failed</source>
        <translation>Marking failed</translation>
    </message>
    <message>
        <source>Business tags</source>
        <translation>Business tags</translation>
    </message>
</context>
<context>
    <name>vorq::CacheCleanupDialog</name>
    <message>
        <source>Clear Cache</source>
        <translation>Clear cache</translation>
    </message>
    <message>
        <source>Cleaning Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Manual Cleaning</source>
        <translation>Manually</translation>
    </message>
    <message>
        <source>Automatic Cleaning(Clean up after each login)</source>
        <translation>Automatically (after each login)</translation>
    </message>
    <message>
        <source>Cleanup Content</source>
        <translation>What to clear</translation>
    </message>
    <message>
        <source>Sessions and messages, deleting local chat sessions and chat messages</source>
        <translation>Conversations and messages: the chats and messages kept on this computer</translation>
    </message>
    <message>
        <source>Images and videos, delete local image and video cache</source>
        <translation>Pictures and videos: the cached pictures and videos</translation>
    </message>
    <message>
        <source>Temporary files</source>
        <translation>Temporary files</translation>
    </message>
    <message>
        <source>Cleaning Scope</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>days, previous data</source>
        <translation>days ago and earlier</translation>
    </message>
    <message>
        <source>To ensure the smooth use of the workbench, it is recommended to clear the cache from 15 days ago if the daily customer reception exceeds 500, and clear the cache from 30 days ago if the daily reception exceeds 200</source>
        <translation>To keep the workbench smooth: serving over 500 customers a day, clear what is older than 15 days; over 200 a day, what is older than 30 days</translation>
    </message>
    <message>
        <source>Please select the cleaning content</source>
        <translation>Choose what to clear</translation>
    </message>
    <message>
        <source>Cleaning completed</source>
        <translation>Cache cleared</translation>
    </message>
    <message>
        <source>Cleanup failed</source>
        <translation>Clearing failed</translation>
    </message>
</context>
<context>
    <name>vorq::ChangeFontZavedWidget</name>
    <message>
        <source>Colour %1</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>customer font color: </source>
        <translation>Customer&apos;s text color: </translation>
    </message>
    <message>
        <source>waiter font color: </source>
        <translation>Agent&apos;s text color: </translation>
    </message>
</context>
<context>
    <name>vorq::ChangeSkinWidget</name>
    <message>
        <source>Setup failed!</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>Setup succeeded!</source>
        <translation>Setting saved</translation>
    </message>
</context>
<context>
    <name>vorq::CommonWebDialog</name>
    <message>
        <source>invite order dialog has opened</source>
        <translation>The Invite to order window is already open</translation>
    </message>
    <message>
        <source>common web page</source>
        <translation>Web page</translation>
    </message>
    <message>
        <source>This page cannot be opened: the workbench does not trust its address.</source>
        <translation>This page cannot be opened: the workbench does not trust its address.</translation>
    </message>
</context>
<context>
    <name>vorq::ConsultedWidget</name>
    <message>
        <source>Marking is being cleared</source>
        <translation>Clearing the marks…</translation>
    </message>
    <message>
        <source>filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Clear filtered tags</source>
        <translation>Clear the filtered marks</translation>
    </message>
    <message>
        <source>recent mark</source>
        <translation>Recently marked</translation>
    </message>
    <message>
        <source>consult no order</source>
        <translation>Consulted, no order</translation>
    </message>
    <message>
        <source>order no pay</source>
        <translation>Ordered, not paid</translation>
    </message>
    <message>
        <source>recent contacts</source>
        <translation>Recent contacts</translation>
    </message>
    <message>
        <source>shop blacklist</source>
        <translation>Shop blacklist</translation>
    </message>
    <message>
        <source>to do session</source>
        <translation>With to-dos</translation>
    </message>
    <message>
        <source>Confirm to delete the current contact and its chat history?</source>
        <translation>Delete this contact and its chat history?</translation>
    </message>
    <message>
        <source>Do you want to clear all tags on all sessions?</source>
        <translation>Clear the marks of all conversations?</translation>
    </message>
    <message>
        <source>Do you want to clear the tags on all filtered sessions?</source>
        <translation>Clear the marks of all filtered conversations?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Consulted</source>
        <translation>Consulted</translation>
    </message>
</context>
<context>
    <name>vorq::ConsultingWidget</name>
    <message>
        <source>sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>routine</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>tight</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>online consult</source>
        <translation>Current consultations</translation>
    </message>
    <message>
        <source>robot replied</source>
        <translation>Answered by the robot</translation>
    </message>
    <message>
        <source>message</source>
        <translation>Messages left</translation>
    </message>
    <message>
        <source>Sort by customer message</source>
        <translation>By the customer&apos;s last message</translation>
    </message>
    <message>
        <source>Customer message descending order</source>
        <translation>Newest message first</translation>
    </message>
    <message>
        <source>Customer message ascending order</source>
        <translation>Oldest message first</translation>
    </message>
    <message>
        <source>Sort by access time</source>
        <translation>By arrival</translation>
    </message>
    <message>
        <source>New users enter from above</source>
        <translation>New customers at the top</translation>
    </message>
    <message>
        <source>New users enter from below</source>
        <translation>New customers at the bottom</translation>
    </message>
    <message>
        <source>Sort by wait time</source>
        <translation>By waiting time</translation>
    </message>
    <message>
        <source>Clear replied users</source>
        <translation>Clear the answered customers</translation>
    </message>
    <message>
        <source>Clean up inactive users</source>
        <translation>Clear the inactive customers</translation>
    </message>
</context>
<context>
    <name>vorq::ContactsDelegate</name>
    <message>
        <source>add new group</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>rename group</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>delete group</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>Set a display name</translation>
    </message>
    <message>
        <source>move to</source>
        <translation>Move to</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Consultation</source>
        <translation>Consultation</translation>
    </message>
    <message>
        <source>add group name</source>
        <translation>Add group</translation>
    </message>
    <message>
        <source>group name</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>add group name error!</source>
        <translation>The group could not be added</translation>
    </message>
    <message>
        <source>Default group, you cannot rename it!</source>
        <translation>The default group cannot be renamed</translation>
    </message>
    <message>
        <source>rename group name</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>rename group name error!</source>
        <translation>The group could not be renamed</translation>
    </message>
    <message>
        <source>Default group, you cannot delete it!</source>
        <translation>The default group cannot be deleted</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the group &quot;%1&quot; and its contacts?</source>
        <translation>Delete the group &quot;%1&quot; and its contacts?</translation>
    </message>
    <message>
        <source>delete group error!</source>
        <translation>The group could not be deleted</translation>
    </message>
    <message>
        <source>remark name</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>remark name error!</source>
        <translation>The display name could not be set</translation>
    </message>
    <message>
        <source>move contacts</source>
        <translation>Move contact</translation>
    </message>
    <message>
        <source>move contacts error!</source>
        <translation>The contact could not be moved</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the contact?</source>
        <translation>Delete this contact?</translation>
    </message>
    <message>
        <source>delete contact error!</source>
        <translation>The contact could not be deleted</translation>
    </message>
</context>
<context>
    <name>vorq::ContactsPanel</name>
    <message>
        <source>Friends</source>
        <translation>Friends</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>New Friends</source>
        <translation>New friends</translation>
    </message>
</context>
<context>
    <name>vorq::ContactsWidget</name>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
</context>
<context>
    <name>vorq::CustomerDelegate</name>
    <message>
        <source>Consultation</source>
        <translation>Consultation</translation>
    </message>
</context>
<context>
    <name>vorq::CustomizeEmojiWidget</name>
    <message>
        <source>add image</source>
        <translation>Add picture</translation>
    </message>
    <message>
        <source>delete emoji</source>
        <translation>Delete emoji</translation>
    </message>
    <message>
        <source>move group</source>
        <translation>Move to group</translation>
    </message>
    <message>
        <source>set quick coding</source>
        <translation>Set quick code</translation>
    </message>
</context>
<context>
    <name>vorq::DataSortDialog</name>
    <message>
        <source>Custom Sorting</source>
        <translation>Custom order</translation>
    </message>
    <message>
        <source>You can drag to sort, and the top 4 items of data will be displayed by default at the top of the workbench</source>
        <translation>Drag to reorder: the first 4 show at the top of the workbench</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Setting failed, please try again later</source>
        <translation>Setting failed. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::DeletePhotoWidget</name>
    <message>
        <source>delete photo</source>
        <translation>Delete picture</translation>
    </message>
</context>
<context>
    <name>vorq::DownloaderDelegate</name>
    <message>
        <source>The folder does not exist</source>
        <translation>The folder does not exist</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Are you sure you want to delete these file/image records?</source>
        <translation>Delete these file and picture records?</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiBaseWidget</name>
    <message>
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiHandle</name>
    <message>
        <source>The group name already exists</source>
        <translation>The group name already exists</translation>
    </message>
    <message>
        <source>Failed to create group</source>
        <translation>The group could not be created</translation>
    </message>
    <message>
        <source>Failed to modify the group name</source>
        <translation>The group name could not be changed</translation>
    </message>
    <message>
        <source>Move emoticon failed</source>
        <translation>The emoji could not be moved</translation>
    </message>
    <message>
        <source>The emoji is not found</source>
        <translation>Emoji not found</translation>
    </message>
    <message>
        <source>The group could not be deleted</source>
        <translation>The group could not be deleted</translation>
    </message>
    <message>
        <source>The emoji could not be deleted</source>
        <translation>The emoji could not be deleted</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiImporter</name>
    <message>
        <source>Import Emoticons</source>
        <translation>Import emojis</translation>
    </message>
    <message>
        <source>The list is empty</source>
        <translation>The list is empty</translation>
    </message>
    <message>
        <source>Importing emoticons...</source>
        <translation>Importing emojis…</translation>
    </message>
    <message>
        <source>Import completed, %1 in total, %2 successful</source>
        <translation>Import done: %2 of %1 imported</translation>
    </message>
    <message>
        <source>Succeed</source>
        <translation>Imported</translation>
    </message>
    <message>
        <source>Decompression of emoticon failed</source>
        <translation>The emoji package could not be unpacked</translation>
    </message>
    <message>
        <source>No emoticons to import</source>
        <translation>No emojis to import</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Read error</translation>
    </message>
    <message>
        <source>Format Error</source>
        <translation>Wrong format</translation>
    </message>
    <message>
        <source>Over 500K</source>
        <translation>Over 500 KB</translation>
    </message>
    <message>
        <source>Invalid file information</source>
        <translation>Invalid file information</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>Group Error</source>
        <translation>Group error</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>Group not created</translation>
    </message>
    <message>
        <source>Add Emoji</source>
        <translation>Not added to the emojis</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Imported emojis</source>
        <translation>Imported emojis</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiItem</name>
    <message>
        <source>Custom emoji</source>
        <translation>Custom emoji</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiMainWidget</name>
    <message>
        <source>Quick emoticons displayed above the input box</source>
        <translation>Show quick emojis above the input box</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>add team</source>
        <translation>Add group</translation>
    </message>
    <message>
        <source>rename team</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>Delete the group &quot;%1&quot; with all its emojis?</source>
        <translation>Delete the group &quot;%1&quot; with all its emojis?</translation>
    </message>
    <message>
        <source>Delete this emoji?</source>
        <translation>Delete this emoji?</translation>
    </message>
    <message>
        <source>please select file</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>Image (*.bmp *.jpg *.jpeg *.gif *.png *.BMP *.JPG *.JPEG *.GIF *.PNG);;</source>
        <translation>Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.BMP *.JPG *.JPEG *.GIF *.PNG);;</translation>
    </message>
    <message>
        <source>select export path</source>
        <translation>Choose where to export</translation>
    </message>
    <message>
        <source>Export succeeded</source>
        <translation>Exported</translation>
    </message>
    <message>
        <source>No emoticon grouping</source>
        <translation>No emoji groups</translation>
    </message>
    <message>
        <source>Failed to create export file</source>
        <translation>The export file could not be created</translation>
    </message>
    <message>
        <source>Failed to write export file</source>
        <translation>The export file could not be written</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>slect inport face file</source>
        <translation>Choose an emoji package to import</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiTabBar</name>
    <message>
        <source>Previous groups</source>
        <translation>Previous groups</translation>
    </message>
    <message>
        <source>Next groups</source>
        <translation>Next groups</translation>
    </message>
    <message>
        <source>exit edit</source>
        <translation>Stop editing</translation>
    </message>
    <message>
        <source>create team</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>rename team</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>delete team</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>Preview Settings</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Do Not Preview</source>
        <translation>No preview</translation>
    </message>
    <message>
        <source>Normal Preview</source>
        <translation>Normal preview</translation>
    </message>
    <message>
        <source>Magnifier</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>Add emoji</translation>
    </message>
    <message>
        <source>Manage current team</source>
        <translation>Manage this group</translation>
    </message>
    <message>
        <source>import emoji</source>
        <translation>Import emojis</translation>
    </message>
    <message>
        <source>export current team emojis</source>
        <translation>Export this group&apos;s emojis</translation>
    </message>
    <message>
        <source>export all team emojis</source>
        <translation>Export all emojis</translation>
    </message>
    <message>
        <source>Emoji group settings</source>
        <translation>Emoji group settings</translation>
    </message>
</context>
<context>
    <name>vorq::ExamDialog</name>
    <message>
        <source>Submit</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Single Choice</source>
        <translation>Single choice</translation>
    </message>
    <message>
        <source>Multiple Choice</source>
        <translation>Multiple choice</translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Wrong answer, please answer again</source>
        <translation>Wrong answer. Try again</translation>
    </message>
    <message>
        <source>%1. （%2）%3</source>
        <translation>%1. (%2) %3</translation>
    </message>
    <message>
        <source>Answered Questions: %1/%2</source>
        <translation>Answered: %1/%2</translation>
    </message>
</context>
<context>
    <name>vorq::FeedBackDialog</name>
    <message>
        <source>feedback</source>
        <translation>Feedback</translation>
    </message>
</context>
<context>
    <name>vorq::FontSettingWidget</name>
    <message>
        <source>setting font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Bold</translation>
    </message>
</context>
<context>
    <name>vorq::FunFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Feedback detail</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Please enter the specific reason</source>
        <translation>Describe the reason</translation>
    </message>
    <message>
        <source>Recognition error</source>
        <translation>Recognition error</translation>
    </message>
    <message>
        <source>Abnormal Consultation</source>
        <translation>Abnormal consultation</translation>
    </message>
    <message>
        <source>Other reasons</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Please choose a reason</source>
        <translation>Choose a reason</translation>
    </message>
    <message>
        <source>Submitted successfully, thank you for your feedback</source>
        <translation>Sent. Thank you for your feedback</translation>
    </message>
    <message>
        <source>Feedback failed, Please try again online or after suspending</source>
        <translation>Feedback failed. Go online or away and try again</translation>
    </message>
    <message>
        <source>Feedback failed, please try again later</source>
        <translation>Feedback failed. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::GroupCell</name>
    <message>
        <source>Official</source>
        <translation>Official</translation>
    </message>
</context>
<context>
    <name>vorq::GroupInDialog</name>
    <message>
        <source>group name</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>Join A Group</source>
        <translation>Join group</translation>
    </message>
    <message>
        <source>Please enter the group verification code</source>
        <translation>Enter the group&apos;s verification code</translation>
    </message>
    <message>
        <source>No need for group verification</source>
        <translation>No verification needed</translation>
    </message>
    <message>
        <source>failed to join the group</source>
        <translation>Joining the group failed</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>Verification code</translation>
    </message>
</context>
<context>
    <name>vorq::GroupInfoWidget</name>
    <message>
        <source>Quit Group</source>
        <translation>Leave group</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>All Mute</source>
        <translation>Mute all</translation>
    </message>
    <message>
        <source> Add Member</source>
        <translation> Add member</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Group number:</source>
        <translation>Group number:</translation>
    </message>
    <message>
        <source>Creation time:</source>
        <translation>Created:</translation>
    </message>
    <message>
        <source>Group Owner:</source>
        <translation>Owner:</translation>
    </message>
    <message>
        <source>Mute Notifications</source>
        <translation>Mute notifications</translation>
    </message>
    <message>
        <source>Invalid group name</source>
        <translation>Invalid group name</translation>
    </message>
    <message>
        <source>Group name modified successfully</source>
        <translation>Group name changed</translation>
    </message>
    <message>
        <source>Failed to modify the group name</source>
        <translation>The group name could not be changed</translation>
    </message>
    <message>
        <source>Are you sure you want to quit the group?</source>
        <translation>Leave this group?</translation>
    </message>
    <message>
        <source>You have quit the group</source>
        <translation>You left the group</translation>
    </message>
    <message>
        <source>Failed to quit the group</source>
        <translation>Leaving the group failed</translation>
    </message>
    <message>
        <source>Set forbidden speech successfully</source>
        <translation>Muting set</translation>
    </message>
    <message>
        <source>Failed to set forbidden speech</source>
        <translation>Muting could not be set</translation>
    </message>
    <message>
        <source>Mute notifications set successfully</source>
        <translation>Notification setting saved</translation>
    </message>
    <message>
        <source>Mute notifications setting failed</source>
        <translation>The notification setting could not be saved</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>Group name</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>Rename group</translation>
    </message>
</context>
<context>
    <name>vorq::GroupMemberWidget</name>
    <message>
        <source>Go Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Members(%1)</source>
        <translation>Members (%1)</translation>
    </message>
</context>
<context>
    <name>vorq::GroupSessionCell</name>
    <message>
        <source>remove(Esc)</source>
        <translation>Remove (Esc)</translation>
    </message>
</context>
<context>
    <name>vorq::GroupSessionList</name>
    <message>
        <source>Confirm to delete the current contact and its chat history?</source>
        <translation>Delete this contact and its chat history?</translation>
    </message>
    <message>
        <source>Group chats</source>
        <translation>Group chats</translation>
    </message>
</context>
<context>
    <name>vorq::GroupStatePage</name>
    <message>
        <source>Group does not exist</source>
        <translation>Group does not exist</translation>
    </message>
    <message>
        <source>You are not in the group</source>
        <translation>You are not in the group</translation>
    </message>
    <message>
        <source>Querying group information</source>
        <translation>Loading the group…</translation>
    </message>
</context>
<context>
    <name>vorq::GroupTextWidget</name>
    <message>
        <source>Intro</source>
        <translation>Intro</translation>
    </message>
    <message>
        <source>No Group Intro</source>
        <translation>No introduction</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>No Group Notice</source>
        <translation>No notice</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Joining rules</translation>
    </message>
    <message>
        <source>No Group Threshold</source>
        <translation>No joining rules</translation>
    </message>
    <message>
        <source>Auto Reply</source>
        <translation>Auto reply</translation>
    </message>
    <message>
        <source>No Automatic Reply</source>
        <translation>No auto reply</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>Add emoji</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Content exceeds the length limit</source>
        <translation>The text is too long</translation>
    </message>
    <message>
        <source>Modified successfully</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Modification failed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Changed by someone else meanwhile: Confirm saves your text over it</source>
        <translation>Someone else changed this meanwhile: Confirm saves your text over theirs</translation>
    </message>
    <message>
        <source>Please enter intro(%1/%2)</source>
        <translation>Enter the introduction (%1/%2)</translation>
    </message>
    <message>
        <source>Please enter notice(%1/%2)</source>
        <translation>Enter the notice (%1/%2)</translation>
    </message>
    <message>
        <source>Please enter auto reply(%1/%2)</source>
        <translation>Enter the auto reply (%1/%2)</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
</context>
<context>
    <name>vorq::GroupsWidget</name>
    <message>
        <source>Sales Group</source>
        <translation>Sales groups</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
</context>
<context>
    <name>vorq::GuideWidget</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>set up</source>
        <translation>Set up</translation>
    </message>
</context>
<context>
    <name>vorq::ImageAddEmojiWidget</name>
    <message>
        <source>image insert emoji</source>
        <translation>Add to emojis</translation>
    </message>
    <message>
        <source>group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>input add group</source>
        <translation>New group name</translation>
    </message>
    <message>
        <source>Please add an emoticon group first</source>
        <translation>Add an emoji group first</translation>
    </message>
</context>
<context>
    <name>vorq::IncomingNoAgentDialog</name>
    <message>
        <source>incoming platform risk</source>
        <translation>Incoming consultations with no agent</translation>
    </message>
    <message>
        <source>Incoming consultations</source>
        <translation>Incoming consultations</translation>
    </message>
</context>
<context>
    <name>vorq::InviteCommentsDialog</name>
    <message>
        <source>Invite comments within 50 words</source>
        <translation>Review invitation (up to 50 characters)</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>Add emoji</translation>
    </message>
    <message>
        <source>The input text exceeds 50 words!</source>
        <translation>The text is longer than 50 characters</translation>
    </message>
    <message>
        <source>Please input text!</source>
        <translation>Enter the text</translation>
    </message>
    <message>
        <source>Invitation comment setting failed!</source>
        <translation>The review invitation could not be saved</translation>
    </message>
    <message>
        <source>Review invitation text</source>
        <translation>Review invitation text</translation>
    </message>
</context>
<context>
    <name>vorq::InviteMembersDialog</name>
    <message>
        <source>Invite group members</source>
        <translation>Invite members</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Customers</source>
        <translation>Customers</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>no results found</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>No selected contact</source>
        <translation>No contact selected</translation>
    </message>
    <message>
        <source>%1 person selected</source>
        <translation>%1 selected</translation>
    </message>
    <message>
        <source>Failed to invite members</source>
        <translation>The members could not be invited</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Who can be invited</source>
        <translation>Who can be invited</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
</context>
<context>
    <name>vorq::LoadPhotoWidget</name>
    <message>
        <source>Support JPG, PNG, GIF, BMP and other formats, and the size is no more than 4MB</source>
        <translation>JPG, PNG, GIF, BMP and other formats, up to 4 MB</translation>
    </message>
</context>
<context>
    <name>vorq::MainDataWidget</name>
    <message>
        <source>today&apos;s reception</source>
        <translation>Served today</translation>
    </message>
    <message>
        <source>average response time</source>
        <translation>Response time</translation>
    </message>
    <message>
        <source>30s response rate</source>
        <translation>30 s answer rate</translation>
    </message>
    <message>
        <source>today order amount</source>
        <translation>Sales today</translation>
    </message>
    <message>
        <source>consult bad rate</source>
        <translation>Poor review rate</translation>
    </message>
    <message>
        <source>satisfied rate</source>
        <translation>Satisfaction</translation>
    </message>
    <message>
        <source>response rate</source>
        <translation>Answer rate</translation>
    </message>
    <message>
        <source>evaluation rate</source>
        <translation>Review rate</translation>
    </message>
    <message>
        <source>order num</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>order ware num</source>
        <translation>Items ordered</translation>
    </message>
    <message>
        <source>consult no order</source>
        <translation>Not ordered</translation>
    </message>
    <message>
        <source>order no pay</source>
        <translation>Not paid</translation>
    </message>
    <message>
        <source>3 min reply rate</source>
        <translation>3 min answers</translation>
    </message>
    <message>
        <source>promotion number</source>
        <translation>Promoted orders</translation>
    </message>
    <message>
        <source>promotion amount</source>
        <translation>Promoted sales</translation>
    </message>
    <message>
        <source>promotion kickback</source>
        <translation>Commission</translation>
    </message>
    <message>
        <source>see more</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
</context>
<context>
    <name>vorq::MainLeftBar</name>
    <message>
        <source>search</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>workbench version</source>
        <translation>Workbench version</translation>
    </message>
</context>
<context>
    <name>vorq::MainLeftbarCenter</name>
    <message>
        <source>more tools</source>
        <translation>More tools</translation>
    </message>
    <message>
        <source>Upgrade 6.0</source>
        <translation>Upgrade 6.0</translation>
    </message>
    <message>
        <source>reception</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>application</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>todo</source>
        <translation>To-dos</translation>
    </message>
    <message>
        <source>Function Update</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>Download Manager</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Shop Manager</source>
        <translation>Shop management</translation>
    </message>
    <message>
        <source>Waiter Manager</source>
        <translation>Agent management</translation>
    </message>
    <message>
        <source>Zorvan customer service</source>
        <translation>Zorvan support</translation>
    </message>
    <message>
        <source>Parvu Station</source>
        <translation>Parvu Station</translation>
    </message>
</context>
<context>
    <name>vorq::MainLeftbarMore</name>
    <message>
        <source>more menu</source>
        <translation>More</translation>
    </message>
    <message>
        <source>more function</source>
        <translation>More functions</translation>
    </message>
</context>
<context>
    <name>vorq::MainWebContainer</name>
    <message>
        <source>Please select the default directory for transferring files</source>
        <translation>Choose the default folder for file transfers</translation>
    </message>
</context>
<context>
    <name>vorq::MainWindow</name>
    <message>
        <source>Remind later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Clean up</source>
        <translation>Clear now</translation>
    </message>
    <message>
        <source>Important! The cache content of the Tallo workbench is overloaded. If not cleaned up in a timely manner, it will cause serious problems such as workbench crashes and lagging, which will affect reception. Please clean up as soon as possible after the reception work is completed! (Cache cleaning takes some time and cannot be received normally during this period)</source>
        <translation>Important: the Tallo workbench&apos;s cache is overfull. Left as it is, it will make the workbench slow or crash and disrupt your service. Clear it as soon as your service ends. (Clearing takes a while, and no customers can be served meanwhile.)</translation>
    </message>
    <message>
        <source>It has been cleaned up and you can receive it quickly now</source>
        <translation>Cache cleared: the workbench is quick again</translation>
    </message>
    <message>
        <source>The version you are using is too old.In order not to affect your use experience, please upgrade to the latest version.</source>
        <translation>This version is too old. Please upgrade to the latest version to keep working smoothly.</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>login again</source>
        <translation>Log in again</translation>
    </message>
    <message>
        <source>Your account is logged in on another PC. This login has been logged out. If it is not done by yourself, please change your password as soon as possible.</source>
        <translation>Your account logged in on another computer, so it was logged out here. If that was not you, change your password as soon as possible.</translation>
    </message>
    <message>
        <source>The account is at risk. Please log out and log in again</source>
        <translation>This account is at risk. Log out and log in again</translation>
    </message>
    <message>
        <source>Status Change Notice</source>
        <translation>Status changed</translation>
    </message>
    <message>
        <source>Login Prompt</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Login failed. Please log out and log in again. Error code:%1</source>
        <translation>Login failed. Log out and log in again. Error code: %1</translation>
    </message>
    <message>
        <source>Account [%1] on the computer has been set to [offline] status on %2.Please pay attention in a timely manner!</source>
        <translation>Account [%1] on the computer was set to [Offline] at %2. Please check it now.</translation>
    </message>
    <message>
        <source>Account [%1] on the computer has been set to [offline] status on %2.Please pay attention to the status of all logged in accounts!</source>
        <translation>Account [%1] on the computer was set to [Offline] at %2. Please check the status of every logged-in account.</translation>
    </message>
</context>
<context>
    <name>vorq::MainWindowPrivate</name>
    <message>
        <source>Mobile end not offline prompt</source>
        <translation>Phone still online</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>Offline synchronization failed, please update your mobile device to the latest version</source>
        <translation>The phone could not go offline too. Update the phone app to the latest version</translation>
    </message>
    <message>
        <source>Unable to view session</source>
        <translation>This conversation cannot be opened</translation>
    </message>
    <message>
        <source>Function not supported, please upgrade or download a new version from the official website</source>
        <translation>Not supported yet. Upgrade, or download the new version from the official website</translation>
    </message>
    <message>
        <source>Lost store information. Please try again online or after suspending</source>
        <translation>The shop&apos;s details were lost. Go online or away and try again</translation>
    </message>
    <message>
        <source>Please try again online or after suspending</source>
        <translation>Go online or away and try again</translation>
    </message>
    <message>
        <source>Network request failed, please try again later</source>
        <translation>The network request failed. Try again later</translation>
    </message>
    <message>
        <source>An unknown error has occurred, please try again later</source>
        <translation>Something went wrong. Try again later</translation>
    </message>
    <message>
        <source>The group type is not supported</source>
        <translation>This kind of group is not supported</translation>
    </message>
    <message>
        <source>No group information found.</source>
        <translation>Group not found.</translation>
    </message>
    <message>
        <source>No group information found. Please try again online or after suspending</source>
        <translation>Group not found. Go online or away and try again</translation>
    </message>
</context>
<context>
    <name>vorq::MarkFilterWidget</name>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>vorq::MarkItemWidget</name>
    <message>
        <source>yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>red</source>
        <translation>Red</translation>
    </message>
</context>
<context>
    <name>vorq::MarkWidget</name>
    <message>
        <source>cancel</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>mark setting</source>
        <translation>Mark settings</translation>
    </message>
    <message>
        <source>Marking failed!</source>
        <translation>Marking failed</translation>
    </message>
    <message>
        <source>%1 Marking</source>
        <translation>%1 to mark</translation>
    </message>
</context>
<context>
    <name>vorq::MaterialSpaceDialog</name>
    <message>
        <source>Material Space</source>
        <translation>Media library</translation>
    </message>
</context>
<context>
    <name>vorq::MembersDelegate</name>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the member?</source>
        <translation>Remove this member?</translation>
    </message>
    <message>
        <source>Permission To Speak</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Not Allowed To Speak</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Add Blacklist</source>
        <translation>Add to blacklist</translation>
    </message>
    <message>
        <source>Remove this member and add it to the blacklist?</source>
        <translation>Remove this member and blacklist them?</translation>
    </message>
    <message>
        <source>Cancel Administrator</source>
        <translation>Remove as admin</translation>
    </message>
    <message>
        <source>Set Administrator</source>
        <translation>Make admin</translation>
    </message>
    <message>
        <source>Operation failed, please try again later</source>
        <translation>The operation failed. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::MergeReminderDialog</name>
    <message>
        <source>Message Reminder</source>
        <translation>New messages</translation>
    </message>
    <message>
        <source>%1 customers awaiting response</source>
        <translation>%1 customers waiting</translation>
    </message>
    <message>
        <source>%1 accounts · %2 customers awaiting response</source>
        <translation>%1 accounts · %2 customers waiting</translation>
    </message>
    <message>
        <source>%1 · %2 customers awaiting response</source>
        <translation>%1 · %2 customers waiting</translation>
    </message>
    <message>
        <source>Customers waiting</source>
        <translation>Customers waiting</translation>
    </message>
</context>
<context>
    <name>vorq::MessageDialog</name>
    <message>
        <source>Send messages</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>Select number:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>Select SMS template</source>
        <translation>SMS template</translation>
    </message>
    <message>
        <source>Customize SMS content</source>
        <translation>Custom text</translation>
    </message>
    <message>
        <source>Reply R to refused</source>
        <translation>Reply R to opt out</translation>
    </message>
    <message>
        <source>Please select an SMS template!</source>
        <translation>Choose an SMS template</translation>
    </message>
    <message>
        <source>have empty content, please check!</source>
        <translation>Some fields are empty. Please check them</translation>
    </message>
    <message>
        <source>Send failed!</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>SMS successfully delivered!</source>
        <translation>SMS delivered</translation>
    </message>
    <message>
        <source>SMS sent!</source>
        <translation>SMS sent</translation>
    </message>
    <message>
        <source>SMS sending failed!</source>
        <translation>SMS not sent</translation>
    </message>
    <message>
        <source>Send failed! 30s time out</source>
        <translation>Sending failed: no answer in 30 s</translation>
    </message>
    <message>
        <source>Only SMS templates can be sent for now</source>
        <translation>Only SMS templates can be sent for now</translation>
    </message>
    <message>
        <source>%1,error code: %2</source>
        <translation>%1, error code: %2</translation>
    </message>
</context>
<context>
    <name>vorq::MessageUtil</name>
    <message>
        <source>[photo]</source>
        <translation>[Picture]</translation>
    </message>
    <message>
        <source>[voice]</source>
        <translation>[Voice]</translation>
    </message>
    <message>
        <source>[document]</source>
        <translation>[File]</translation>
    </message>
    <message>
        <source>[video]</source>
        <translation>[Video]</translation>
    </message>
    <message>
        <source>[card message]</source>
        <translation>[Card]</translation>
    </message>
    <message>
        <source>[revoke one message]</source>
        <translation>[Recalled a message]</translation>
    </message>
    <message>
        <source>[system message]</source>
        <translation>[System message]</translation>
    </message>
    <message>
        <source>[unknown message]</source>
        <translation>[Unknown message]</translation>
    </message>
    <message>
        <source>[@ ME]</source>
        <translation>[You were mentioned]</translation>
    </message>
    <message>
        <source>[red packet]</source>
        <translation>[Red packet]</translation>
    </message>
    <message>
        <source>Designer chat does not support this feature</source>
        <translation>Not available in designer chats</translation>
    </message>
    <message>
        <source>Government and enterprise clients do not support this feature</source>
        <translation>Not available for government and enterprise customers</translation>
    </message>
    <message>
        <source>[voice] %1s</source>
        <translation>[Voice] %1 s</translation>
    </message>
    <message>
        <source>You have transferred the customer to another colleague!</source>
        <translation>You transferred the customer to a colleague</translation>
    </message>
</context>
<context>
    <name>vorq::ModifyHeadDialog</name>
    <message>
        <source>Default avatar %1</source>
        <translation>Default avatar %1</translation>
    </message>
    <message>
        <source>Modify avatar</source>
        <translation>Change avatar</translation>
    </message>
    <message>
        <source>Default Avatar</source>
        <translation>Default avatars</translation>
    </message>
    <message>
        <source>Upload Avatar</source>
        <translation>Upload avatar</translation>
    </message>
    <message>
        <source>avatar preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>reload photo</source>
        <translation>Upload again</translation>
    </message>
    <message>
        <source>please select file</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>Image (*.bmp *.jpg *.jpeg *.gif *.png);</source>
        <translation>Pictures (*.bmp *.jpg *.jpeg *.gif *.png);</translation>
    </message>
    <message>
        <source>Picture size cannot exceed 4MB!</source>
        <translation>The picture must be 4 MB or smaller</translation>
    </message>
    <message>
        <source>The picture has too many pixels!</source>
        <translation>The picture has too many pixels</translation>
    </message>
    <message>
        <source>The selected file format is not supported!</source>
        <translation>This file type is not supported</translation>
    </message>
    <message>
        <source>The picture cannot be read!</source>
        <translation>The picture cannot be read</translation>
    </message>
    <message>
        <source>Set failed!</source>
        <translation>Setting failed</translation>
    </message>
</context>
<context>
    <name>vorq::MoveContactseDialog</name>
    <message>
        <source>user name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>input add group</source>
        <translation>New group name</translation>
    </message>
    <message>
        <source>Add group error!</source>
        <translation>The group could not be added</translation>
    </message>
</context>
<context>
    <name>vorq::MovePhraseDialog</name>
    <message>
        <source>Modify Shortcut Phrase</source>
        <translation>Edit quick reply</translation>
    </message>
    <message>
        <source>group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>input add group</source>
        <translation>New group name</translation>
    </message>
</context>
<context>
    <name>vorq::MsgCenterDialog</name>
    <message>
        <source>msg center</source>
        <translation>Message center</translation>
    </message>
</context>
<context>
    <name>vorq::MultiAccountTabBar</name>
    <message>
        <source>Min</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>change skin</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>Performance Testing</source>
        <translation>Performance check</translation>
    </message>
    <message>
        <source>feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>exit current Account</source>
        <translation>Log out of this account</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Scroll left</source>
        <translation>Scroll left</translation>
    </message>
    <message>
        <source>Scroll right</source>
        <translation>Scroll right</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Main menu</translation>
    </message>
    <message>
        <source>%1, %2 Fast Switching</source>
        <translation>%1, %2 to switch quickly</translation>
    </message>
</context>
<context>
    <name>vorq::NewFeaturesDialog</name>
    <message>
        <source>Prev</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>vorq::NoReplyBadge</name>
    <message>
        <source>%1 unread</source>
        <translation>%1 unread</translation>
    </message>
    <message>
        <source>waiting %1</source>
        <translation>waiting %1</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>&gt;10 min</source>
        <translation>&gt;10 min</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>the incoming popup&apos;s counter</comment>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>vorq::OrderInfoComboItem</name>
    <message>
        <source>Customer order</source>
        <translation>Customer order</translation>
    </message>
    <message>
        <source>Current customer</source>
        <translation>Current customer</translation>
    </message>
    <message>
        <source>Order number:%1</source>
        <translation>Order number: %1</translation>
    </message>
    <message>
        <source>Receiver:%1</source>
        <translation>Receiver: %1</translation>
    </message>
    <message>
        <source>Phone number:%1</source>
        <translation>Phone number: %1</translation>
    </message>
</context>
<context>
    <name>vorq::OrderSelectorCell</name>
    <message numerus="yes">
        <source>%n piece(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message>
        <source>Order ID %1</source>
        <translation>Order number %1</translation>
    </message>
</context>
<context>
    <name>vorq::OrderSelectorPopup</name>
    <message>
        <source>Search order number</source>
        <translation>Search by order number</translation>
    </message>
    <message>
        <source>Order query failed. Please try again online or after suspending</source>
        <translation>The orders could not be loaded. Go online or away and try again</translation>
    </message>
    <message>
        <source>Order query failed. Please try again later</source>
        <translation>The orders could not be loaded. Try again later</translation>
    </message>
    <message>
        <source>No order information found</source>
        <translation>No orders found</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Orders</translation>
    </message>
</context>
<context>
    <name>vorq::OrgDelegate</name>
    <message>
        <source>Can&apos;t chat with yourself</source>
        <translation>Can&apos;t chat with yourself</translation>
    </message>
</context>
<context>
    <name>vorq::OrgWidget</name>
    <message>
        <source>Organisation</source>
        <translation>Organization</translation>
    </message>
</context>
<context>
    <name>vorq::PTResultWidget</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>vorq::PerformanceTesting</name>
    <message>
        <source>Performance Testing</source>
        <translation>Performance check</translation>
    </message>
    <message>
        <source>Intelligent detection system issues to assist you in improving reception performance</source>
        <translation>Finds system problems that slow your service, so you can fix them</translation>
    </message>
    <message>
        <source>Start Detection</source>
        <translation>Start check</translation>
    </message>
    <message>
        <source>Retest</source>
        <translation>Check again</translation>
    </message>
    <message>
        <source>Disk Detection</source>
        <translation>Disk check</translation>
    </message>
    <message>
        <source>Application cache detection</source>
        <translation>Cache check</translation>
    </message>
    <message>
        <source>Intelligent detection in progress</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>disk detection is normal</source>
        <translation>The disk is fine</translation>
    </message>
    <message>
        <source>Cache directory write failed. It is recommended to exit and delete the cache directory</source>
        <translation>The cache folder cannot be written. Quit and delete the cache folder</translation>
    </message>
    <message>
        <source>Application cache writes are slow, it is recommended to clean the cache or replace the cache disk</source>
        <translation>The cache is slow to write. Clear the cache or move it to another disk</translation>
    </message>
    <message>
        <source>The chat history is in use by another program, try again in a moment</source>
        <translation>The chat history is in use by another program. Try again in a moment</translation>
    </message>
    <message>
        <source>Application cache write failed. It is recommended to clean the cache or replace the cache disk</source>
        <translation>The cache cannot be written. Clear the cache or move it to another disk</translation>
    </message>
    <message>
        <source>Please clean the application cache. It is recommended to clean the cache %1 days ago</source>
        <translation>Clear the cache: we suggest clearing what is older than %1 days</translation>
    </message>
    <message>
        <source>Suggest cleaning cache</source>
        <translation>Clear the cache</translation>
    </message>
    <message>
        <source>Application cache is normal</source>
        <translation>The cache is fine</translation>
    </message>
    <message>
        <source>The detection is completed and %1 optimization item was found</source>
        <translation>Check done. Things to improve: %1</translation>
    </message>
    <message>
        <source>Detection completed, no optimization items found</source>
        <translation>Check done: nothing to improve</translation>
    </message>
    <message>
        <source>Disk is only %1G, May affect reception, Please clean up disk space immediately</source>
        <translation>Only %1 GB left on the disk, which may slow your service. Free up disk space now</translation>
    </message>
    <message>
        <source>Disk is only %1G, May affect reception, Suggest cleaning up disk space</source>
        <translation>Only %1 GB left on the disk, which may slow your service. Free up some disk space</translation>
    </message>
    <message>
        <source>Disk %1 is only %2G, May affect reception, Please clean up disk space immediately</source>
        <translation>Only %2 GB left on disk %1, which may slow your service. Free up disk space now</translation>
    </message>
    <message>
        <source>Disk %1 is only %2G, May affect reception, Suggest cleaning up disk space</source>
        <translation>Only %2 GB left on disk %1, which may slow your service. Free up some disk space</translation>
    </message>
</context>
<context>
    <name>vorq::PersonalDataDialog</name>
    <message>
        <source>Set successfully!</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Set failed!</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>Personal data</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Modify avatar</source>
        <translation>Change avatar</translation>
    </message>
    <message>
        <source>account number</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>nickname</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>The nickname cannot be empty!</source>
        <translation>Enter a nickname</translation>
    </message>
    <message>
        <source>The nickname cannot exceed %1 characters!</source>
        <translation>A nickname has up to %1 characters</translation>
    </message>
    <message numerus="yes">
        <source>total received %n counts from customer</source>
        <translation>
            <numerusform>Encouraged by customers once</numerusform>
            <numerusform>Encouraged by customers %n times</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot contain&lt;&gt;=\/, &quot;characters</source>
        <translation>The nickname cannot contain &lt;&gt;=\/, &quot; or similar characters</translation>
    </message>
    <message>
        <source>No customer has encouraged you yet</source>
        <translation>No customer has encouraged you yet</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneCallDialog</name>
    <message>
        <source>Make a phone call</source>
        <translation>Call</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneDialog</name>
    <message>
        <source>Making Calls</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Jump recharge failed. Please try again online or after suspension</source>
        <translation>The top-up page could not be opened. Go online or away and try again</translation>
    </message>
    <message>
        <source>Jump recharge failed, please try again later</source>
        <translation>The top-up page could not be opened. Try again later</translation>
    </message>
    <message>
        <source>There are no available accounts, please confirm if they have been activated</source>
        <translation>No account can call. Check that calling is activated</translation>
    </message>
    <message>
        <source>The current balance is insufficient, please recharge</source>
        <translation>Your balance is too low. Please top up</translation>
    </message>
    <message>
        <source>You are offline, please call after you are online!</source>
        <translation>You are offline. Go online to call</translation>
    </message>
    <message>
        <source>Order number</source>
        <translation>Order number</translation>
    </message>
    <message>
        <source>Binding number</source>
        <translation>Linked number</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Calling…</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Call connection failed, please try again later</source>
        <translation>The call failed. Try again later</translation>
    </message>
    <message>
        <source>Redial</source>
        <translation>Redial</translation>
    </message>
    <message>
        <source>Call timeout</source>
        <translation>The call timed out</translation>
    </message>
    <message>
        <source>Failed to cancel the call, please try again later</source>
        <translation>The call could not be canceled. Try again later</translation>
    </message>
    <message>
        <source>%1(%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Hang up</source>
        <translation>Hang up</translation>
    </message>
    <message>
        <source>The customer declined the call</source>
        <translation>The customer declined the call</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Call ended</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Call again</source>
        <translation>Call again</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneHandle</name>
    <message>
        <source>The store has not yet activated the phone function. Please contact the main account to activate it</source>
        <translation>The shop has not activated calling yet. Ask the main account to activate it</translation>
    </message>
    <message>
        <source>Account unauthorized phone function, please contact the main account for authorization</source>
        <translation>This account may not make calls. Ask the main account for permission</translation>
    </message>
    <message>
        <source>Failed to obtain account information, please try again later!</source>
        <translation>The account details could not be loaded. Try again later</translation>
    </message>
    <message>
        <source>Phone service has not been opened!</source>
        <translation>Calling is not activated</translation>
    </message>
    <message>
        <source>Sorry, the system is abnormal. Please try again later!</source>
        <translation>Sorry, something went wrong. Try again later</translation>
    </message>
    <message>
        <source>The customer has no unfinished orders or service orders in your store. The customer&apos;s consent must be obtained before calling the customer. Do you want to send the &quot;call confirmation card&quot; to the customer?</source>
        <translation>The customer has no open order or service order in your shop, so you need their consent before calling. Send them a &quot;call confirmation card&quot;?</translation>
    </message>
    <message>
        <source>The user has refused to receive the call and cannot initiate a Tallo call within 24 hours!</source>
        <translation>The customer declined calls: no Tallo call can be made to them for 24 hours</translation>
    </message>
    <message>
        <source>The user has not confirmed whether to receive the call. Please wait for the user to confirm!</source>
        <translation>The customer has not answered the call request yet. Wait for them to confirm</translation>
    </message>
    <message>
        <source>Send card</source>
        <translation>Send card</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Failed to send the call confirmation card, please try again later</source>
        <translation>The call confirmation card could not be sent. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneNumSelWidget</name>
    <message>
        <source>Receiver:</source>
        <translation>Receiver:</translation>
    </message>
    <message>
        <source>Current customer:</source>
        <translation>Current customer:</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneSmsGuideDialog</name>
    <message>
        <source>Phone and SMS services</source>
        <translation>Phone and SMS services</translation>
    </message>
    <message>
        <source>Open the service to call and text your customers</source>
        <translation>Open the service to call and text your customers</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>activate now</source>
        <translation>Activate now</translation>
    </message>
</context>
<context>
    <name>vorq::PopupDialog</name>
    <message>
        <source>Begin The Exam</source>
        <translation>Start the exam</translation>
    </message>
    <message>
        <source>return modify</source>
        <translation>Go back and edit</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rule Details</source>
        <translation>Rule details</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>I Got It</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>%1(%2s)</source>
        <translation>%1 (%2 s)</translation>
    </message>
</context>
<context>
    <name>vorq::QRPreviewDialog</name>
    <message>
        <source>Click on the phrase/press enter, and you will send the following card to the user</source>
        <translation>Click the reply or press Enter to send this card to the customer</translation>
    </message>
    <message>
        <source>Click on the phrase and you will send the following card to the user</source>
        <translation>Click the reply to send this card to the customer</translation>
    </message>
    <message>
        <source>The card cannot be previewed. Please refresh the card list and try again</source>
        <translation>The card cannot be previewed. Reload the cards and try again</translation>
    </message>
    <message>
        <source>The picture could not be loaded</source>
        <translation>The picture could not be loaded</translation>
    </message>
    <message>
        <source>The picture is loading</source>
        <translation>The picture is loading</translation>
    </message>
    <message>
        <source>The phrase&apos;s picture</source>
        <translation>The phrase&apos;s picture</translation>
    </message>
</context>
<context>
    <name>vorq::QRTableModel</name>
    <message>
        <source>Succeed</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Group too long</source>
        <translation>Group name too long</translation>
    </message>
    <message>
        <source>Duplicate content</source>
        <translation>Duplicate content</translation>
    </message>
    <message>
        <source>Content too long</source>
        <translation>Content too long</translation>
    </message>
    <message>
        <source>Content is empty</source>
        <translation>Content is empty</translation>
    </message>
    <message>
        <source>Code too long</source>
        <translation>Quick code too long</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Quick code</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Image(Only supports exporting image links)</source>
        <translation>Picture (exported as a link)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyCell</name>
    <message>
        <source>个</source>
        <translation>M</translation>
    </message>
    <message>
        <source>团</source>
        <translation>T</translation>
    </message>
    <message>
        <source>卡</source>
        <translation>C</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyDelegate</name>
    <message>
        <source>Add Group</source>
        <translation>Add group</translation>
    </message>
    <message>
        <source>modify</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Add Phrase</source>
        <translation>Add reply</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>Modify Group</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>quick reply settings</source>
        <translation>Quick reply settings</translation>
    </message>
    <message>
        <source>modify group name</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>group name</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>Failed to move shortcut phrase</source>
        <translation>The quick reply could not be moved</translation>
    </message>
    <message>
        <source>Quick phrase group sorting failed</source>
        <translation>The groups could not be reordered</translation>
    </message>
    <message>
        <source>%1, the picture is loading</source>
        <translation>%1, the picture is loading</translation>
    </message>
    <message>
        <source>%1, the picture could not be loaded</source>
        <translation>%1, the picture could not be loaded</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyImporter</name>
    <message>
        <source>Group Exists</source>
        <translation>Group exists</translation>
    </message>
    <message>
        <source>Exceeding maximum quantity limit</source>
        <translation>Over the limit</translation>
    </message>
    <message>
        <source>Duplicate content of imported shortcut phrase</source>
        <translation>Duplicate quick reply</translation>
    </message>
    <message>
        <source>Image upload failed</source>
        <translation>Image upload failed</translation>
    </message>
    <message>
        <source>Account not logged in</source>
        <translation>Not logged in</translation>
    </message>
    <message>
        <source>Import shortcut phrase (individual)</source>
        <translation>Import personal quick replies</translation>
    </message>
    <message>
        <source>Import shortcut phrase (team)</source>
        <translation>Import team quick replies</translation>
    </message>
    <message>
        <source>Overwrite Import: The newly imported shortcut will fully overwrite the existing shortcut</source>
        <translation>Replace: the imported replies replace all the existing ones</translation>
    </message>
    <message>
        <source>Append Import: Adds a newly imported phrase after the existing shortcut phrase</source>
        <translation>Add: the imported replies come after the existing ones</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>The file could not be read</source>
        <translation>The file could not be read</translation>
    </message>
    <message>
        <source>There are %1 columns, please modify it to %2 columns</source>
        <translation>The file has %1 columns; it needs %2</translation>
    </message>
    <message>
        <source>The number of groups exceeds the maximum limit</source>
        <translation>Too many groups</translation>
    </message>
    <message>
        <source>The list is empty</source>
        <translation>The list is empty</translation>
    </message>
    <message>
        <source>Import into shortcut phrase...</source>
        <translation>Importing quick replies…</translation>
    </message>
    <message>
        <source>Import Completed</source>
        <translation>Import done</translation>
    </message>
    <message>
        <source>select the file to import</source>
        <translation>Choose the file to import</translation>
    </message>
    <message>
        <source>Operation Failed,%1</source>
        <translation>Failed, code %1</translation>
    </message>
    <message numerus="yes">
        <source>%n errors occurred, Please modify and try again</source>
        <translation>
            <numerusform>%n error. Correct it and try again</numerusform>
            <numerusform>%n errors. Correct them and try again</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 grouping, The number of phrases exceeds the maximum limit</source>
        <translation>%1: too many replies in this group</translation>
    </message>
    <message>
        <source>line %1: %2, Please modify and try again</source>
        <translation>Line %1: %2. Correct it and try again</translation>
    </message>
    <message>
        <source>Failed to clear the existing shortcut phrases, %1, nothing was imported</source>
        <translation>The existing quick replies could not be cleared: %1. Nothing was imported</translation>
    </message>
    <message>
        <source>Failed to import %1 Group, %2; %3 imported, %4 not imported</source>
        <translation>Group %1 could not be imported: %2. %3 imported, %4 not imported</translation>
    </message>
    <message>
        <source>File to import</source>
        <translation>File to import</translation>
    </message>
    <message>
        <source>Quick replies in the file</source>
        <translation>Quick replies in the file</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyPanel</name>
    <message>
        <source>search key/quick code</source>
        <translation>Search or quick code</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Sorry, I can&apos;t find relevant search results</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>expand all</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>fold all</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>download</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>person</source>
        <translation>Mine</translation>
    </message>
    <message>
        <source>team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>card</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>Please switch to online or suspend before refreshing</source>
        <translation>Go online or away to reload</translation>
    </message>
    <message>
        <source>Refresh failed, please try again later</source>
        <translation>The replies could not be reloaded. Try again later</translation>
    </message>
    <message>
        <source>quick reply settings</source>
        <translation>Quick reply settings</translation>
    </message>
    <message>
        <source>Quick phrase(individual)</source>
        <translation>Personal quick replies</translation>
    </message>
    <message>
        <source>Quick phrase(team)</source>
        <translation>Team quick replies</translation>
    </message>
    <message>
        <source>save file</source>
        <translation>Save the file</translation>
    </message>
    <message>
        <source>Overwrite Import</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Append Import</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Export shortcut phrase succeeded</source>
        <translation>Quick replies exported</translation>
    </message>
    <message>
        <source>Failed to export shortcut phrase</source>
        <translation>The quick replies could not be exported</translation>
    </message>
    <message>
        <source>Shortcut phrase template saved</source>
        <translation>Template saved</translation>
    </message>
    <message>
        <source>Template saving failed</source>
        <translation>The template could not be saved</translation>
    </message>
    <message>
        <source>search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Quick replies</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>Export incomplete: %1 characters the file&apos;s encoding cannot hold were replaced</source>
        <translation>Export incomplete: %1 characters the file&apos;s encoding cannot hold were replaced</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyPopup</name>
    <message>
        <source>Press &apos;/ &apos; to call a shortcut phrase, or set it to automatically associate shortcut phrases when input</source>
        <translation>Type &quot;/&quot; for quick replies, or have them suggested as you type</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Add a shortcut phrase card template that allows users to directly send confirmation cards for confirmation.</source>
        <translation>Add card replies to send the customer a card to confirm.</translation>
    </message>
    <message>
        <source>Quick replies</source>
        <translation>Quick replies</translation>
    </message>
</context>
<context>
    <name>vorq::QuitConfirmDialog</name>
    <message>
        <source>Close prompt</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Exit program</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>No more reminders</source>
        <translation>Don&apos;t ask again</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>You are closing the main window. What would you like to do?</source>
        <translation>You are closing the main window. What would you like to do?</translation>
    </message>
    <message>
        <source>Minimize to the tray and keep running</source>
        <translation>Minimize to the tray and keep running</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionCenterTop</name>
    <message>
        <source>search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Open the data panel</source>
        <translation>Open the data panel</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatAreaHeadWidget</name>
    <message>
        <source>The customer may leave negative feedback or file a complaint. 
Please handle the situation patiently and actively resolve the issue</source>
        <translation>The customer may leave a bad review or complain.
Please be patient and help solve the problem</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>send message</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>Add Member</source>
        <translation>Add member</translation>
    </message>
    <message>
        <source>Mute Notifications</source>
        <translation>Mute notifications</translation>
    </message>
    <message>
        <source>Group Info</source>
        <translation>Group info</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>To-do</translation>
    </message>
    <message>
        <source>Consultation %1 times</source>
        <translation>Consulted %1 times</translation>
    </message>
    <message>
        <source>Setting trusteeship failed</source>
        <translation>The trusted reply could not be set</translation>
    </message>
    <message>
        <source>The current customer is using the English version and currently does not support this feature</source>
        <translation>This customer uses the English version, which does not support this yet</translation>
    </message>
    <message>
        <source>You are offline, please call after you are online!</source>
        <translation>You are offline. Go online to call</translation>
    </message>
    <message>
        <source>Please select a customer!</source>
        <translation>Choose a customer</translation>
    </message>
    <message>
        <source>Mute notifications set successfully</source>
        <translation>Notification setting saved</translation>
    </message>
    <message>
        <source>Mute notifications setting failed</source>
        <translation>The notification setting could not be saved</translation>
    </message>
    <message>
        <source>tip off</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>del blacklist</source>
        <translation>Remove from blacklist</translation>
    </message>
    <message>
        <source>add blacklist</source>
        <translation>Add to blacklist</translation>
    </message>
    <message>
        <source>warn</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>report and add to blacklist</source>
        <translation>Report and blacklist</translation>
    </message>
    <message>
        <source>You are offline, please report once you are online!</source>
        <translation>You are offline. Go online to report</translation>
    </message>
    <message>
        <source>Checking the report failed, please try again later!</source>
        <translation>The report could not be checked. Try again later</translation>
    </message>
    <message>
        <source>report request</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>report anyway</source>
        <translation>Report anyway</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>%1 quick transfer</source>
        <translation>Quick transfer (%1)</translation>
    </message>
    <message>
        <source>The report is about %1. Open that customer&apos;s chat to choose its messages?</source>
        <translation>The report is about %1. Open that customer&apos;s chat to choose its messages?</translation>
    </message>
    <message>
        <source>Open the chat</source>
        <translation>Open the chat</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatAreaWidget</name>
    <message>
        <source>platform rules</source>
        <translation>platform rules</translation>
    </message>
    <message>
        <source>revoke msg success</source>
        <translation>Message recalled</translation>
    </message>
    <message>
        <source>revoke msg failed </source>
        <translation>Recalling the message failed</translation>
    </message>
    <message>
        <source>url copy finish</source>
        <translation>Link copied</translation>
    </message>
    <message>
        <source>This user is an enterprise user with special price and gift discounts. You can answer inquiries about product information, and other inquiries can be guided to contact Zorvan Enterprise&apos;s exclusive customer service</source>
        <translation>This is an enterprise customer with special prices and gifts. Answer questions about the products, and refer other questions to Zorvan Enterprise&apos;s own customer service</translation>
    </message>
    <message>
        <source>Zorvan Industrial KA user consultation, please answer product questions.After sales, please ask customers to initiate in the internal mall</source>
        <translation>A Zorvan Industrial key account is consulting: answer questions about the products. For after-sales, ask the customer to start it in the internal mall</translation>
    </message>
    <message>
        <source>The group does not exist or you are not in the group,Click to learn about%1</source>
        <translation>The group does not exist or you are not in it. See the %1</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatPanelWidget</name>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Transfer %1 to the shop numbered %2?</source>
        <translation>Transfer %1 to the shop numbered %2?</translation>
    </message>
    <message>
        <source>Transfer failed</source>
        <translation>Transfer failed</translation>
    </message>
    <message>
        <source>message card operation failed, please try again later</source>
        <translation>The card action failed. Try again later</translation>
    </message>
    <message>
        <source>Send message failed, Please try again online or after suspending</source>
        <translation>The message was not sent. Go online or away and try again</translation>
    </message>
    <message>
        <source>Send message failed, please try again later</source>
        <translation>The message was not sent. Try again later</translation>
    </message>
    <message>
        <source>The video is downloading, please try again later</source>
        <translation>The video is still downloading. Try again later</translation>
    </message>
    <message>
        <source>The file is not a video and was not opened</source>
        <translation>The file is not a video and was not opened</translation>
    </message>
    <message>
        <source>recommended answer like failed</source>
        <translation>The like could not be sent</translation>
    </message>
    <message>
        <source>recommended answer dislike failed</source>
        <translation>The dislike could not be sent</translation>
    </message>
    <message>
        <source>Unsupported operation type</source>
        <translation>This action is not supported</translation>
    </message>
    <message>
        <source>Edit Answer</source>
        <translation>Edit answer</translation>
    </message>
    <message>
        <source>send order list success</source>
        <translation>Order list sent</translation>
    </message>
    <message>
        <source>The card deliver failed, please try again later</source>
        <translation>The card was not sent. Try again later</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>A plug-in can send only to a customer of your sessions; nothing was sent</source>
        <translation>A plug-in can send only to a customer of your conversations; nothing was sent</translation>
    </message>
    <message>
        <source>Transfer %1 to the shop %2?</source>
        <translation>Transfer %1 to the shop %2?</translation>
    </message>
    <message>
        <source>send order list failed</source>
        <translation>The order list was not sent</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatTodoWidget</name>
    <message>
        <source>deadline:</source>
        <translation>Due:</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Handle</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>be overdue</source>
        <translation>Due soon</translation>
    </message>
    <message>
        <source>Fold</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>Save task failed. Please try again online or after suspending</source>
        <translation>The to-do was not saved. Go online or away and try again</translation>
    </message>
    <message>
        <source>Save task failed. Please try again later</source>
        <translation>The to-do was not saved. Try again later</translation>
    </message>
    <message>
        <source>Do you want to cancel this task?</source>
        <translation>Cancel this to-do?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again online or after suspending</source>
        <translation>The to-do was not canceled. Go online or away and try again</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again later</source>
        <translation>The to-do was not canceled. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatUserWidget</name>
    <message>
        <source>(typing...)</source>
        <translation>(typing…)</translation>
    </message>
    <message>
        <source>%1-User search term:%2</source>
        <translation>%1 - searched for: %2</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionContainerWidget</name>
    <message>
        <source>The current account is offline. Please check the network.</source>
        <translation>This account is offline. Check the network.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>When suspended, no new customers enter the line.</source>
        <translation>While you are away, no new customers come in.</translation>
    </message>
    <message>
        <source>Detailed Rules</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, May leave a message</source>
        <translation>Customers can only leave messages</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Slow disk cache reads and writes</source>
        <translation>The disk cache is slow</translation>
    </message>
    <message>
        <source>Cache data write failed</source>
        <translation>The cache cannot be written</translation>
    </message>
    <message>
        <source>The disk cache write failed.</source>
        <translation>Writing the disk cache failed.</translation>
    </message>
    <message>
        <source>Disk %1 is only %2G, please clean up disk space</source>
        <translation>Only %2 GB left on disk %1. Free up disk space</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionEditBoxWidget</name>
    <message>
        <source>please select file</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>All Files(*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>please select image</source>
        <translation>Choose a picture</translation>
    </message>
    <message>
        <source>Images (*.bmp *.jpg *.jpeg *.gif *.png)</source>
        <translation>Pictures (*.bmp *.jpg *.jpeg *.gif *.png)</translation>
    </message>
    <message>
        <source>please select video</source>
        <translation>Choose a video</translation>
    </message>
    <message>
        <source>Video (*.MP4 *.mp4)</source>
        <translation>Videos (*.MP4 *.mp4)</translation>
    </message>
    <message>
        <source>Local Image</source>
        <translation>Local picture</translation>
    </message>
    <message>
        <source>Material Space</source>
        <translation>Media library</translation>
    </message>
    <message>
        <source>Local Video</source>
        <translation>Local video</translation>
    </message>
    <message>
        <source>Screenshot saving failed</source>
        <translation>The screenshot could not be saved</translation>
    </message>
    <message>
        <source>Screenshot too small</source>
        <translation>The screenshot is too small</translation>
    </message>
    <message>
        <source>hide window</source>
        <translation>Hide this window while capturing</translation>
    </message>
    <message>
        <source>plugin image copy failed</source>
        <translation>Copying the image failed</translation>
    </message>
    <message>
        <source>plugin image copy success</source>
        <translation>Image copied</translation>
    </message>
    <message>
        <source>insert image failed, get image failed</source>
        <translation>The picture could not be inserted</translation>
    </message>
    <message>
        <source>[photo]</source>
        <translation>[Picture]</translation>
    </message>
    <message>
        <source>[video]</source>
        <translation>[Video]</translation>
    </message>
    <message>
        <source>[voice]</source>
        <translation>[Voice]</translation>
    </message>
    <message>
        <source>Message not sent, Please switch to online or suspend and try again</source>
        <translation>Message not sent. Go online or away and try again</translation>
    </message>
    <message>
        <source>Message not sent, please try again later</source>
        <translation>Message not sent. Try again later</translation>
    </message>
    <message>
        <source>press Shift+Space to focus input box</source>
        <translation>Press Shift+Space to type here</translation>
    </message>
    <message>
        <source>send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Please select a user</source>
        <translation>Choose a customer</translation>
    </message>
    <message>
        <source>The current customer is using the English version and currently does not support this feature</source>
        <translation>This customer uses the English version, which does not support this yet</translation>
    </message>
    <message>
        <source>Sending content cannot be empty</source>
        <translation>There is nothing to send</translation>
    </message>
    <message>
        <source>References can only send text messages</source>
        <translation>A quote can go with text only</translation>
    </message>
    <message>
        <source>Message not sent, File format not supported</source>
        <translation>Message not sent: this file type is not supported</translation>
    </message>
    <message>
        <source>Message not sent, file read failed</source>
        <translation>Message not sent: the file could not be read</translation>
    </message>
    <message>
        <source>Message not sent, file copying failed</source>
        <translation>Message not sent: the file could not be copied</translation>
    </message>
    <message>
        <source>It is not recommended to send the same script, please modify it and send it</source>
        <translation>Avoid sending the same text again: change it, then send it</translation>
    </message>
    <message>
        <source>Message not sent, file size exceeds %1 M</source>
        <translation>Message not sent: the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>Message not sent</source>
        <translation>Message not sent</translation>
    </message>
    <message>
        <source>send by %1</source>
        <translation>Sent by %1</translation>
    </message>
    <message>
        <source>No calculator program found</source>
        <translation>No calculator found</translation>
    </message>
    <message>
        <source>Marking failed!</source>
        <translation>Marking failed</translation>
    </message>
    <message>
        <source>setting font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>select face</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>send image</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>screen shot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>screen shot menu</source>
        <translation>Screenshot options</translation>
    </message>
    <message>
        <source>start calculator</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>send file</source>
        <translation>File</translation>
    </message>
    <message>
        <source>send video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>ack evaluate</source>
        <translation>Invite a review</translation>
    </message>
    <message>
        <source>quick reply</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>history msg</source>
        <translation>History messages</translation>
    </message>
    <message>
        <source>send redPacket</source>
        <translation>Red packet</translation>
    </message>
    <message>
        <source>invite order</source>
        <translation>Invite to order</translation>
    </message>
    <message>
        <source>Screen capture is not available in this session</source>
        <translation>Screen capture is not available in this session</translation>
    </message>
    <message>
        <source>Remove the quote</source>
        <translation>Remove the quote</translation>
    </message>
    <message>
        <source>Arrange the tools</source>
        <translation>Arrange the tools</translation>
    </message>
    <message>
        <source>Send options</source>
        <translation>Send options</translation>
    </message>
    <message>
        <source>Message input</source>
        <translation>Message input</translation>
    </message>
    <message>
        <source>The calculator program ended as soon as it started</source>
        <translation>The calculator closed as soon as it started</translation>
    </message>
    <message>
        <source>%1: the text is kept as the draft of the chat you left</source>
        <translation>%1: the text is kept as the draft of the chat you left</translation>
    </message>
    <message>
        <source>[voice] %1s</source>
        <translation>[Voice] %1 s</translation>
    </message>
    <message>
        <source>「Quote」:%1</source>
        <translation>Quote: %1</translation>
    </message>
    <message>
        <source>A red packet goes to the customer of a consultation</source>
        <translation>A red packet goes to the customer of a consultation</translation>
    </message>
    <message>
        <source>Red packets are not switched on for this shop</source>
        <translation>Red packets are not switched on for this shop</translation>
    </message>
    <message>
        <source>Red packets cannot be sent to this customer</source>
        <translation>Red packets cannot be sent to this customer</translation>
    </message>
    <message>
        <source>Invite to order is for the customer of a consultation</source>
        <translation>Invite to order is for the customer of a consultation</translation>
    </message>
    <message>
        <source>Invite to order is for self-run shops</source>
        <translation>Invite to order is for self-run shops</translation>
    </message>
    <message>
        <source>Invite to order cannot be sent to this customer</source>
        <translation>Invite to order cannot be sent to this customer</translation>
    </message>
    <message>
        <source>The picture %1 cannot be read</source>
        <translation>The picture %1 cannot be read</translation>
    </message>
    <message>
        <source>%1 was transferred; the chat stays open, read only</source>
        <translation>%1 was transferred; the chat stays open, read only</translation>
    </message>
    <message>
        <source>%1 was transferred to %2; the chat stays open, read only</source>
        <translation>%1 was transferred to %2; the chat stays open, read only</translation>
    </message>
    <message>
        <source>In the input box: %1</source>
        <translation>In the input box: %1</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionPluginPanelWidget</name>
    <message>
        <source>[firstPage]</source>
        <translation>[Home]</translation>
    </message>
    <message>
        <source>[service]</source>
        <translation>[Service]</translation>
    </message>
    <message>
        <source>[goods]</source>
        <translation>[Products]</translation>
    </message>
    <message>
        <source>[coupon]</source>
        <translation>[Coupons]</translation>
    </message>
    <message>
        <source>[aiServer]</source>
        <translation>[AI assistant]</translation>
    </message>
    <message>
        <source>Please manually open the %1 tab</source>
        <translation>Open the %1 tab yourself</translation>
    </message>
    <message>
        <source>Please manually open the plugin: %1</source>
        <translation>Open the plug-in yourself: %1</translation>
    </message>
    <message>
        <source>The function is only applicable to QXR plugins. Please log in and try again.</source>
        <translation>This works only with QXR plug-ins. Log in and try again.</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionSessionPanel</name>
    <message>
        <source>Start Now</source>
        <translation>Start now</translation>
    </message>
    <message>
        <source>Mark cleared successfully</source>
        <translation>Marks cleared</translation>
    </message>
    <message>
        <source>Failed to clear part of the mark, please try again</source>
        <translation>Some marks could not be cleared. Try again</translation>
    </message>
    <message>
        <source>Mark cleaning failed, please try again</source>
        <translation>The marks could not be cleared. Try again</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionSessionTitle</name>
    <message>
        <source>Deactivated</source>
        <translation>Deactivated</translation>
    </message>
    <message>
        <source>Suspending</source>
        <translation>On hold</translation>
    </message>
    <message>
        <source>Rule violation</source>
        <translation>Rule violation</translation>
    </message>
    <message>
        <source>Click to see how many times customers have encouraged you</source>
        <translation>Click to see how many times customers have encouraged you</translation>
    </message>
    <message>
        <source>message manager</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Mobile online</source>
        <translation>Phone online</translation>
    </message>
    <message>
        <source>Mobile end suspended</source>
        <translation>Phone away</translation>
    </message>
    <message>
        <source>Mobile offline</source>
        <translation>Phone offline</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionSessionTop</name>
    <message>
        <source>consulting</source>
        <translation>Consulting</translation>
    </message>
    <message>
        <source>consulted</source>
        <translation>Consulted</translation>
    </message>
    <message>
        <source>group chat</source>
        <translation>Group chats</translation>
    </message>
</context>
<context>
    <name>vorq::RedPacketDialog</name>
    <message>
        <source>grab redpacket failed, redpacket id is empty</source>
        <translation>The red packet could not be claimed: it has no ID</translation>
    </message>
    <message>
        <source>grab redpacket failed, data parse error</source>
        <translation>The red packet could not be claimed: the answer could not be read</translation>
    </message>
    <message>
        <source>query redpacket failed, redpacket id is empty</source>
        <translation>The red packet could not be looked up: it has no ID</translation>
    </message>
    <message>
        <source>query redpacket failed, data parse error</source>
        <translation>The red packet could not be looked up: the answer could not be read</translation>
    </message>
    <message>
        <source>response error, please try it later!</source>
        <translation>The server answered with an error. Try again later</translation>
    </message>
    <message>
        <source>body is empty, please try it later!</source>
        <translation>The server sent nothing back. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::ResMgrService</name>
    <message>
        <source>[emoji]</source>
        <translation>[Emoji]</translation>
    </message>
</context>
<context>
    <name>vorq::RobotMenuItem</name>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>vorq::RobotMenuWidget</name>
    <message>
        <source>Please select the model</source>
        <translation>Choose a mode</translation>
    </message>
</context>
<context>
    <name>vorq::RobotSwitchMenu</name>
    <message>
        <source>Enable Assistance</source>
        <translation>Turn on assistance</translation>
    </message>
    <message>
        <source>Stop Assistance</source>
        <translation>Pause assistance</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Please select the model</source>
        <translation>Choose a mode</translation>
    </message>
    <message>
        <source>modify robot status</source>
        <translation>Change the robot&apos;s mode</translation>
    </message>
    <message>
        <source>Trusted Reply</source>
        <translation>Trusted reply</translation>
    </message>
    <message>
        <source>Automatically select direct reply or recommended response based on customer questions</source>
        <translation>Answers, or suggests an answer</translation>
    </message>
    <message>
        <source>Recommend Reply</source>
        <translation>Suggested reply</translation>
    </message>
    <message>
        <source>Only recommended responses, manual decision whether to send</source>
        <translation>Suggests; you decide what to send</translation>
    </message>
    <message>
        <source>Close Assistance</source>
        <translation>Assistance off</translation>
    </message>
    <message>
        <source>Close assistance, manual independent processing of all sessions</source>
        <translation>You handle every conversation</translation>
    </message>
</context>
<context>
    <name>vorq::RobotSwitchWidget</name>
    <message>
        <source>Unauthorized</source>
        <translation>Unauthorized</translation>
    </message>
    <message>
        <source>Trusted Assistance</source>
        <translation>Trusted mode</translation>
    </message>
    <message>
        <source>Recommend Assistance</source>
        <translation>Suggestion mode</translation>
    </message>
    <message>
        <source>Assistance Stopped</source>
        <translation>Assistance paused</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Turn on</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Setting failed. Please try again later</source>
        <translation>Setting failed. Try again later</translation>
    </message>
    <message>
        <source>Intelligent assistance</source>
        <translation>AI assistance</translation>
    </message>
    <message>
        <source>Intelligent assistance settings failed</source>
        <translation>AI assistance could not be set</translation>
    </message>
</context>
<context>
    <name>vorq::SearchAllItem</name>
    <message>
        <source>show more</source>
        <translation>Show more</translation>
    </message>
</context>
<context>
    <name>vorq::SearchAllWidget</name>
    <message>
        <source>Chat records</source>
        <translation>Chat records</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Customers</translation>
    </message>
    <message>
        <source>Order to match</source>
        <translation>Matching orders</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>Accurate match</source>
        <translation>Exact match</translation>
    </message>
</context>
<context>
    <name>vorq::SearchCell</name>
    <message>
        <source>Consultation</source>
        <translation>Consultation</translation>
    </message>
</context>
<context>
    <name>vorq::SearchHistoryWidget</name>
    <message>
        <source>Recent search</source>
        <translation>Recent searches</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Clear history</translation>
    </message>
</context>
<context>
    <name>vorq::SearchPopupWidget</name>
    <message>
        <source>search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>all</source>
        <translation>All</translation>
    </message>
    <message>
        <source>chat records</source>
        <translation>Chat records</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>Customers</translation>
    </message>
    <message>
        <source>groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>You can search for historical users, groups, and chat records.</source>
        <translation>Search earlier customers, groups and chat records.</translation>
    </message>
    <message>
        <source>Sorry, I can&apos;t find relevant search results</source>
        <translation>Nothing found</translation>
    </message>
</context>
<context>
    <name>vorq::SecuritySettings</name>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Account security</source>
        <translation>Account security</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>For your account security, please change your login password regularly</source>
        <translation>For your account&apos;s safety, change your password regularly</translation>
    </message>
    <message>
        <source>Account security center</source>
        <translation>Account security center</translation>
    </message>
    <message>
        <source>Login to the &quot;remember password&quot; setting. After remembering, you do not need to enter it again</source>
        <translation>With &quot;Remember password&quot; on at login, you need not enter your password again</translation>
    </message>
</context>
<context>
    <name>vorq::ServiceSettings</name>
    <message>
        <source>service workbench</source>
        <translation>Service workbench</translation>
    </message>
    <message>
        <source>Online consulting</source>
        <translation>Current consultations</translation>
    </message>
    <message>
        <source>Invite comments settings</source>
        <translation>Review invitation</translation>
    </message>
    <message>
        <source>CA settings</source>
        <translation>Customer assistant</translation>
    </message>
    <message>
        <source>AI Assistance Settings</source>
        <translation>AI assistance</translation>
    </message>
    <message>
        <source>Quick Reply</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>Video playback</translation>
    </message>
    <message>
        <source>Video system playback</source>
        <translation>Play videos in the system&apos;s player</translation>
    </message>
    <message>
        <source>Service workbench</source>
        <translation>Service workbench</translation>
    </message>
    <message>
        <source>You can change the shortcut key by entering A~Z (case insensitive)</source>
        <translation>Type a letter A–Z to change a shortcut (either case)</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Extract message to open the Tallo window</source>
        <translation>Open the Tallo window at the latest message</translation>
    </message>
    <message>
        <source>Online Consultation</source>
        <translation>Current consultations</translation>
    </message>
    <message>
        <source>24-hour repeated consultation</source>
        <translation>Repeat consultations within 24 hours</translation>
    </message>
    <message>
        <source>Joining the online consultation list with multi end synchronous messages</source>
        <translation>Customers answered on another device join Current consultations</translation>
    </message>
    <message>
        <source>Historical Consultation Loading(Restart Takes Effect)</source>
        <translation>Earlier consultations at startup (after a restart)</translation>
    </message>
    <message>
        <source>When the program starts, do not load the latest consultation</source>
        <translation>Load none</translation>
    </message>
    <message>
        <source>When the program starts, Load the consultation in the last 8 hours</source>
        <translation>Load those of the last 8 hours</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>CA setting</source>
        <translation>Customer assistant</translation>
    </message>
    <message>
        <source>customer assistant free login</source>
        <translation>Customer assistant without logging in</translation>
    </message>
    <message>
        <source>customer assistant enable backup url</source>
        <translation>Use the customer assistant&apos;s backup address</translation>
    </message>
    <message>
        <source>Intelligent Script And Operation Recommendation</source>
        <translation>Suggested answers and actions</translation>
    </message>
    <message>
        <source>Provide official recommended scripts and actions for current customer inquiries</source>
        <translation>Suggests the platform&apos;s answers and actions for the current customer&apos;s question</translation>
    </message>
    <message>
        <source>Automatically associate shortcut phrases during input</source>
        <translation>Suggest quick replies as you type</translation>
    </message>
    <message>
        <source>Regardless of whether this option is checked or not, you can enter a &apos;/&apos; matching shortcut phrase</source>
        <translation>Either way, type &quot;/&quot; to find a quick reply</translation>
    </message>
    <message>
        <source>Remember the last position when switching sessions</source>
        <translation>Keep each conversation&apos;s scroll position when switching</translation>
    </message>
</context>
<context>
    <name>vorq::SessionBaseCell</name>
    <message>
        <source>remove(Esc)</source>
        <translation>Remove (Esc)</translation>
    </message>
</context>
<context>
    <name>vorq::SessionBaseDelegate</name>
    <message>
        <source>add to contacts</source>
        <translation>Add to contacts</translation>
    </message>
    <message>
        <source>The customer cannot be added as a contact person</source>
        <translation>This customer cannot be added to contacts</translation>
    </message>
    <message>
        <source>Add to contacts error!</source>
        <translation>Adding to contacts failed</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>Set a display name</translation>
    </message>
    <message>
        <source>remark name</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>remark error!</source>
        <translation>The display name could not be set</translation>
    </message>
    <message>
        <source>mark</source>
        <translation>Mark…</translation>
    </message>
    <message>
        <source>cancel mark</source>
        <translation>Unmark</translation>
    </message>
    <message>
        <source>Marking failed!</source>
        <translation>Marking failed</translation>
    </message>
    <message>
        <source>delete black</source>
        <translation>Remove from blacklist</translation>
    </message>
    <message>
        <source>add black</source>
        <translation>Add to blacklist</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>vorq::SessionCell</name>
    <message>
        <source>transform platform</source>
        <translation>From another platform</translation>
    </message>
    <message>
        <source>business</source>
        <translation>Business</translation>
    </message>
    <message>
        <source>[超期售后申请]</source>
        <translation>[Late after-sales request]</translation>
    </message>
    <message>
        <source>[AI Answer]</source>
        <translation>[AI answer]</translation>
    </message>
    <message>
        <source>[Robot]</source>
        <translation>[Robot]</translation>
    </message>
    <message>
        <source>Message risk warning</source>
        <translation>Risky message</translation>
    </message>
    <message>
        <source>Repeat consulting</source>
        <translation>Repeat consultation</translation>
    </message>
    <message>
        <source>Velmor auto response</source>
        <translation>Velmor answered</translation>
    </message>
    <message>
        <source>Velmor auxiliary response</source>
        <translation>Velmor suggested</translation>
    </message>
    <message>
        <source>The robot has answered for you</source>
        <translation>The robot answered for you</translation>
    </message>
    <message>
        <source>The robot has answered, but customer service is still required to intervene and reply</source>
        <translation>The robot answered, but you still need to reply</translation>
    </message>
</context>
<context>
    <name>vorq::SessionDelegate</name>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>vorq::SetQucikCodeWidget</name>
    <message>
        <source>set shortcut code</source>
        <translation>Set the quick code</translation>
    </message>
    <message>
        <source>input shortcut code</source>
        <translation>Quick code</translation>
    </message>
    <message>
        <source>explain:</source>
        <translation>How to use:</translation>
    </message>
    <message>
        <source>Enter # and then enter expression shortcut</source>
        <translation>Type # then the code</translation>
    </message>
    <message>
        <source>code to directly locate the expression</source>
        <translation>in the input box to</translation>
    </message>
    <message>
        <source>in the input box</source>
        <translation>insert this emoji.</translation>
    </message>
    <message>
        <source>Setting succeeded</source>
        <translation>Setting saved</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>The setting could not be saved</translation>
    </message>
</context>
<context>
    <name>vorq::SettingDialog</name>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>system</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>max</source>
        <translation>Largest</translation>
    </message>
    <message>
        <source>setting dialog</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>this is main setting ui</source>
        <translation>The workbench&apos;s settings</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>skin</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>scale</source>
        <translation>Scale</translation>
    </message>
</context>
<context>
    <name>vorq::SettingHandle</name>
    <message>
        <source>Setup failed!</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>Setup succeeded, take effect after restart!</source>
        <translation>Saved: it takes effect after a restart</translation>
    </message>
    <message>
        <source>Setup succeeded!</source>
        <translation>Setting saved</translation>
    </message>
    <message>
        <source>Setup failed, Please try again online or after suspending</source>
        <translation>Setting failed. Go online or away and try again</translation>
    </message>
    <message>
        <source>All account applications failed</source>
        <translation>It could not be applied to any account</translation>
    </message>
    <message>
        <source>Click play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Setup failed, No other accounts detected</source>
        <translation>Setting failed: no other account found</translation>
    </message>
    <message>
        <source>A system-wide shortcut needs Ctrl or Alt with its key</source>
        <translation>A system-wide shortcut needs Ctrl or Alt with its key</translation>
    </message>
    <message>
        <source>Hot key conflict! Setup failed!</source>
        <translation>That shortcut is taken: setting failed</translation>
    </message>
    <message>
        <source>Hotkey Setting</source>
        <translation>Shortcut settings</translation>
    </message>
    <message>
        <source>Redivadev HotKey Setting</source>
        <translation>Redivadev shortcuts</translation>
    </message>
    <message>
        <source>Open the message box</source>
        <translation>Open the message box</translation>
    </message>
    <message>
        <source>Close the Tallo workbench</source>
        <translation>Close the Tallo workbench</translation>
    </message>
    <message>
        <source>Send message</source>
        <translation>Send message</translation>
    </message>
    <message>
        <source>Switch to the user with the longest waiting time of the current account</source>
        <translation>Switch to this account&apos;s customer waiting longest</translation>
    </message>
    <message>
        <source>Switch to the latest incoming user of the current account</source>
        <translation>Switch to this account&apos;s newest customer</translation>
    </message>
    <message>
        <source>Switching workbench sessions</source>
        <translation>Switch conversations</translation>
    </message>
    <message>
        <source>Recommended response send</source>
        <translation>Send the suggested answer</translation>
    </message>
    <message>
        <source>Recommended response close</source>
        <translation>Close the suggested answer</translation>
    </message>
    <message>
        <source>Transfer user</source>
        <translation>Transfer the customer</translation>
    </message>
    <message>
        <source>Invitation evaluation</source>
        <translation>Invite a review</translation>
    </message>
    <message>
        <source>Customer Marking</source>
        <translation>Mark the customer</translation>
    </message>
    <message>
        <source>Delete the currently selected session</source>
        <translation>Delete the selected conversation</translation>
    </message>
    <message>
        <source>Reload chat box (this key can be used for chat box exceptions)</source>
        <translation>Reload the chat (when it misbehaves)</translation>
    </message>
    <message>
        <source>The multi account workbench switches to the next account with a new message</source>
        <translation>Switch to the next account with a new message</translation>
    </message>
    <message>
        <source>Switch the multi account workbench to the corresponding account number)</source>
        <translation>Switch to the account of that number</translation>
    </message>
    <message>
        <source>Invite comments settings</source>
        <translation>Review invitation</translation>
    </message>
    <message>
        <source>Please select the default directory for transferring files</source>
        <translation>Choose the default folder for file transfers</translation>
    </message>
    <message>
        <source>The selected path does not have permission!Setup failed!</source>
        <translation>That folder cannot be written: setting failed</translation>
    </message>
    <message>
        <source>The available space is too small!Setup failed!</source>
        <translation>Too little free space there: setting failed</translation>
    </message>
    <message>
        <source>Setup succeeded!The available space is small. It is recommended to replace the path!</source>
        <translation>Saved. Free space there is low: consider another folder</translation>
    </message>
    <message>
        <source>Login Setting</source>
        <translation>Login settings</translation>
    </message>
    <message>
        <source>Theme Setting</source>
        <translation>Theme settings</translation>
    </message>
    <message>
        <source>Message Receiving Reminder</source>
        <translation>Message reminders</translation>
    </message>
    <message>
        <source>Reception Settings</source>
        <translation>Service settings</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General settings</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>Ai Assistance</source>
        <translation>AI assistance</translation>
    </message>
    <message>
        <source>Security Setting</source>
        <translation>Security settings</translation>
    </message>
    <message>
        <source>Play %1</source>
        <translation>Play %1</translation>
    </message>
    <message>
        <source>%1Setup failed!</source>
        <translation>Setting failed for %1</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>%1number 1 to 9</source>
        <translation>%1digits 1 to 9</translation>
    </message>
</context>
<context>
    <name>vorq::SettingsPanel</name>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Login Setting</source>
        <translation>Login settings</translation>
    </message>
    <message>
        <source>Automatic login at startup</source>
        <translation>Log in automatically at startup</translation>
    </message>
    <message>
        <source>Automatically merge multiple Windows when you log in to multiple accounts</source>
        <translation>Merge the windows of several logged-in accounts into one</translation>
    </message>
    <message>
        <source>login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>The receive/suspend status will be synchronized between the computer and the phone</source>
        <translation>Online and Away are kept the same on the computer and the phone</translation>
    </message>
    <message>
        <source>The status after login is</source>
        <translation>Status after login</translation>
    </message>
    <message>
        <source>state</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Synchronize computer and mobile phone offline</source>
        <translation>Go offline on the phone too</translation>
    </message>
    <message>
        <source>Computer and phone are not synchronized offline</source>
        <translation>Stay online on the phone</translation>
    </message>
    <message>
        <source>Detected that you have other accounts, would you like to apply offline synchronization settings to all accounts</source>
        <translation>You have other accounts. Apply this offline setting to all of them?</translation>
    </message>
    <message>
        <source>Offline Synchronization Settings</source>
        <translation>Offline on both</translation>
    </message>
    <message>
        <source>Theme Setting</source>
        <translation>Theme settings</translation>
    </message>
    <message>
        <source>skin</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>Show the reminder box when the close button on the main panel is clicked</source>
        <translation>Ask when the main window&apos;s close button is clicked</translation>
    </message>
    <message>
        <source>Click the close button on the main panel</source>
        <translation>When the main window&apos;s close button is clicked</translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation>Minimize to tray</translation>
    </message>
    <message>
        <source>Exit program</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>main panel</source>
        <translation>Main window</translation>
    </message>
    <message>
        <source>follow system</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>take effect for all accounts after restart</source>
        <translation>For all accounts, after a restart</translation>
    </message>
    <message>
        <source>Message Receiving Reminder</source>
        <translation>Message reminders</translation>
    </message>
    <message>
        <source>Reception message reminder</source>
        <translation>Customer message reminders</translation>
    </message>
    <message>
        <source>Including customer consultation messages and marketing group chat messages</source>
        <translation>Customer consultations and sales group chats</translation>
    </message>
    <message>
        <source>Chat message reminder</source>
        <translation>Chat message reminders</translation>
    </message>
    <message>
        <source>Contains internal single chat and group chat messages</source>
        <translation>Internal one-to-one and group chats</translation>
    </message>
    <message>
        <source>Still remind the currently selected customer when there is a new message</source>
        <translation>Also remind me of new messages from the selected customer</translation>
    </message>
    <message>
        <source>Remind the way</source>
        <translation>How to remind</translation>
    </message>
    <message>
        <source>Bring the workbench window up to the top layer</source>
        <translation>Bring the workbench to the front</translation>
    </message>
    <message>
        <source>Fixed floating window</source>
        <translation>Fixed pop-up</translation>
    </message>
    <message>
        <source>Real time floating window</source>
        <translation>Live pop-up</translation>
    </message>
    <message>
        <source>Taskbar reminders only</source>
        <translation>Taskbar only</translation>
    </message>
    <message>
        <source>New message floating window reminder, disappears after consulting message reply</source>
        <translation>A pop-up for new messages, gone once the consultation is answered</translation>
    </message>
    <message>
        <source>New message floating window reminder, disappeared after reading</source>
        <translation>A pop-up for new messages, gone once read</translation>
    </message>
    <message>
        <source>New message floating window reminder, the floating window will automatically disappear after 20 seconds</source>
        <translation>A pop-up for new messages, gone after 20 seconds</translation>
    </message>
    <message>
        <source>Open the workbench to the top level to ensure that important notifications are not missed</source>
        <translation>Brings the workbench to the front so that no important notice is missed</translation>
    </message>
    <message>
        <source>May ignore customer new message, please choose carefully</source>
        <translation>You may miss new customer messages: choose carefully</translation>
    </message>
    <message>
        <source>May ignore new chat messages, please choose carefully</source>
        <translation>You may miss new chat messages: choose carefully</translation>
    </message>
    <message>
        <source>Detected that you have other accounts, would you like to apply the reminder method to all accounts</source>
        <translation>You have other accounts. Use this reminder for all of them?</translation>
    </message>
    <message>
        <source>Prompt tone setting</source>
        <translation>Alert sound</translation>
    </message>
    <message>
        <source>Voice broadcast: You have a new message</source>
        <translation>Voice: &quot;You have a new message&quot;</translation>
    </message>
    <message>
        <source>no voice</source>
        <translation>No sound</translation>
    </message>
    <message>
        <source>To-do reminder</source>
        <translation>To-do reminder</translation>
    </message>
    <message>
        <source>Reminder half an hour before the deadline for pending tasks</source>
        <translation>Remind me half an hour before a to-do is due</translation>
    </message>
    <message>
        <source>Incoming reminder</source>
        <translation>Incoming alert</translation>
    </message>
    <message>
        <source>Reduce repeat tickets: real-time top-right alerts when customers message support mid-chat</source>
        <translation>Reduce repeat tickets: real-time top-right alerts when customers message support mid-chat</translation>
    </message>
    <message>
        <source>Reception Settings</source>
        <translation>Service settings</translation>
    </message>
    <message>
        <source>24-hour repeated consultation</source>
        <translation>Repeat consultations within 24 hours</translation>
    </message>
    <message>
        <source>Joining the online consultation list with multi end synchronous messages</source>
        <translation>Customers answered on another device join Current consultations</translation>
    </message>
    <message>
        <source>Historical Consultation Loading(Restart Takes Effect)</source>
        <translation>Earlier consultations at startup (after a restart)</translation>
    </message>
    <message>
        <source>When the program starts, do not load the latest consultation</source>
        <translation>Load none</translation>
    </message>
    <message>
        <source>When the program starts, Load the consultation in the last 8 hours</source>
        <translation>Load those of the last 8 hours</translation>
    </message>
    <message>
        <source>Online Consultation</source>
        <translation>Current consultations</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Invite comments settings</source>
        <translation>Review invitation</translation>
    </message>
    <message>
        <source>customer assistant free login</source>
        <translation>Customer assistant without logging in</translation>
    </message>
    <message>
        <source>customer assistant enable backup url</source>
        <translation>Use the customer assistant&apos;s backup address</translation>
    </message>
    <message>
        <source>CA setting</source>
        <translation>Customer assistant</translation>
    </message>
    <message>
        <source>Automatically associate shortcut phrases during input</source>
        <translation>Suggest quick replies as you type</translation>
    </message>
    <message>
        <source>Regardless of whether this option is checked or not, you can enter a &apos;/&apos; matching shortcut phrase</source>
        <translation>Either way, type &quot;/&quot; to find a quick reply</translation>
    </message>
    <message>
        <source>Quick Reply</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>Edit marker meaning</source>
        <translation>Edit what the marks mean</translation>
    </message>
    <message>
        <source>Hover to view specific meaning for easy classification</source>
        <translation>Point at a mark to see what it means</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>A mark name cannot contain a blank</source>
        <translation>A mark name cannot contain spaces</translation>
    </message>
    <message>
        <source>Setup failed!</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General settings</translation>
    </message>
    <message>
        <source>Built in player</source>
        <translation>Built-in player</translation>
    </message>
    <message>
        <source>Video Playback</source>
        <translation>Video playback</translation>
    </message>
    <message>
        <source>Show check image tools</source>
        <translation>Show the picture check tool</translation>
    </message>
    <message>
        <source>Check Image</source>
        <translation>Check picture</translation>
    </message>
    <message>
        <source>Identify whether an image poses a risk of being AI-generated or fake</source>
        <translation>Tells whether a picture may be AI-generated or faked</translation>
    </message>
    <message>
        <source>Modify the dir</source>
        <translation>Change folder</translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>file manager</source>
        <translation>File management</translation>
    </message>
    <message>
        <source>Modify the application cache path and restart the application after modification</source>
        <translation>Change the cache folder (takes effect after a restart)</translation>
    </message>
    <message>
        <source>clear cache</source>
        <translation>Clear cache</translation>
    </message>
    <message>
        <source>open url free</source>
        <translation>Open links without logging in</translation>
    </message>
    <message>
        <source>webview scan</source>
        <translation>Scan codes in web pages</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>Service workbench</source>
        <translation>Service workbench</translation>
    </message>
    <message>
        <source>You can change the shortcut key by entering A~Z (case insensitive)</source>
        <translation>Type a letter A–Z to change a shortcut (either case)</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Extract message to open the Tallo window</source>
        <translation>Open the Tallo window at the latest message</translation>
    </message>
    <message>
        <source>Ai Assistance</source>
        <translation>AI assistance</translation>
    </message>
    <message>
        <source>AI Assistance Settings</source>
        <translation>AI assistance</translation>
    </message>
    <message>
        <source>Provide official recommended scripts and actions for current customer inquiries</source>
        <translation>Suggests the platform&apos;s answers and actions for the current customer&apos;s question</translation>
    </message>
    <message>
        <source>Security Setting</source>
        <translation>Security settings</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>For your account security, please change your login password regularly</source>
        <translation>For your account&apos;s safety, change your password regularly</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Account security center</source>
        <translation>Account security center</translation>
    </message>
    <message>
        <source>Account security</source>
        <translation>Account security</translation>
    </message>
    <message>
        <source>Start automatically when the computer starts</source>
        <translation>Start with the computer</translation>
    </message>
    <message>
        <source>DingTallo</source>
        <translation>DingTallo</translation>
    </message>
    <message>
        <source>TalLo</source>
        <translation>Tallo</translation>
    </message>
    <message>
        <source>DingDing</source>
        <translation>DingDing</translation>
    </message>
    <message>
        <source>DiTallo</source>
        <translation>DiTallo</translation>
    </message>
    <message>
        <source>Remember the last position when switching sessions</source>
        <translation>Keep each conversation&apos;s scroll position when switching</translation>
    </message>
    <message>
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>scene</source>
        <translation>Scene</translation>
    </message>
    <message>
        <source>scene image</source>
        <translation>Scene picture</translation>
    </message>
    <message>
        <source>No scenes to set for this shop yet</source>
        <translation>No scenes to set for this shop yet</translation>
    </message>
    <message>
        <source>Repeated consultation mark</source>
        <translation>Repeat consultation mark</translation>
    </message>
    <message>
        <source>Preview of the scale</source>
        <translation>Scale preview</translation>
    </message>
    <message>
        <source>Meaning of the %1 mark</source>
        <translation>Meaning of the %1 mark</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Cache folder</source>
        <translation>Cache folder</translation>
    </message>
    <message>
        <source>The receive/suspend status will be synchronized between the computer and the phone,Offline status can be set to synchronize or not</source>
        <translation>Online and Away are kept the same on the computer and the phone; Offline can be kept the same or not</translation>
    </message>
    <message>
        <source>Login to the &quot;remember password&quot; setting. After remembering, you do not need to enter it again</source>
        <translation>With &quot;Remember password&quot; on at login, you need not enter your password again</translation>
    </message>
</context>
<context>
    <name>vorq::SkinNames</name>
    <message>
        <source>geek blue</source>
        <translation>Royal blue</translation>
    </message>
    <message>
        <source>black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>dominant hue</source>
        <translation>Sky blue</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>red</source>
        <translation>Red</translation>
    </message>
</context>
<context>
    <name>vorq::SmsAccountChecker</name>
    <message>
        <source>Failed to obtain account information, please try again later!</source>
        <translation>The account details could not be loaded. Try again later</translation>
    </message>
    <message>
        <source>SMS service has not been opened yet!</source>
        <translation>SMS is not activated yet</translation>
    </message>
</context>
<context>
    <name>vorq::StatusConfirmDialog</name>
    <message>
        <source>Customer service status settings</source>
        <translation>Your status</translation>
    </message>
    <message>
        <source>Detected that you are offline, please reset the customer service status</source>
        <translation>You are offline. Set your status again</translation>
    </message>
    <message>
        <source>online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, may result in leaving messages</source>
        <translation>Customers can only leave messages</translation>
    </message>
    <message>
        <source>suspend</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>Can accommodate current customers, unable to accommodate new customers</source>
        <translation>Serves current customers only</translation>
    </message>
</context>
<context>
    <name>vorq::StepTipsWidget</name>
    <message>
        <source>Previous Step</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>vorq::SystemTrayIcon</name>
    <message>
        <source>Suspend</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Advisory settings</source>
        <translation>Service settings</translation>
    </message>
    <message>
        <source>Popup message</source>
        <translation>Bring the workbench to the front</translation>
    </message>
    <message>
        <source>Turn on message tone</source>
        <translation>Message sound</translation>
    </message>
    <message>
        <source>View the new message</source>
        <translation>View the new message</translation>
    </message>
    <message>
        <source>Open main window</source>
        <translation>Open the main window</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Tallo workbench:%1
status:%2</source>
        <translation>Tallo workbench: %1
Status: %2</translation>
    </message>
    <message>
        <source>Customers are waiting for your reply (%1). Quit the workbench anyway?</source>
        <translation>Customers are waiting for your reply (%1). Quit the workbench anyway?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffDialog</name>
    <message>
        <source>chat record</source>
        <translation>Chat record</translation>
    </message>
    <message>
        <source>select record</source>
        <translation>Choose messages</translation>
    </message>
    <message>
        <source>note describe</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>please describe action and content you have received</source>
        <translation>Describe what the customer did or sent</translation>
    </message>
    <message>
        <source>telnumber</source>
        <translation>Contact number</translation>
    </message>
    <message>
        <source>require</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message numerus="yes">
        <source>%n message(s) chosen</source>
        <translation>
            <numerusform>%n message chosen</numerusform>
            <numerusform>%n messages chosen</numerusform>
        </translation>
    </message>
    <message>
        <source>report request</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>reported account</source>
        <translation>Reported account</translation>
    </message>
    <message>
        <source>report type</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>no message record, please select the messages you want to report</source>
        <translation>No messages: choose the messages to report</translation>
    </message>
    <message>
        <source>report records</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>please select the messages to report</source>
        <translation>Choose the messages to report</translation>
    </message>
    <message>
        <source>please select a reason to report</source>
        <translation>Choose a reason</translation>
    </message>
    <message>
        <source>report failed, please try again later</source>
        <translation>The report failed. Try again later</translation>
    </message>
    <message>
        <source>report succeeded</source>
        <translation>Reported</translation>
    </message>
    <message>
        <source>Are you sure you want to quit the report?</source>
        <translation>Stop this report?</translation>
    </message>
    <message>
        <source>quit report</source>
        <translation>Stop reporting</translation>
    </message>
    <message>
        <source>your privacy is protected</source>
        <translation>Your report and your privacy are protected</translation>
    </message>
    <message>
        <source>enter the contact&apos;s phone number</source>
        <translation>Enter a valid contact number</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffManageDialog</name>
    <message>
        <source>records</source>
        <translation>reports</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>request type</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>request time</source>
        <translation>Reported at</translation>
    </message>
    <message>
        <source>request result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>check</source>
        <translation>View</translation>
    </message>
    <message>
        <source>report succeeded</source>
        <translation>Reported</translation>
    </message>
    <message>
        <source>report refused</source>
        <translation>Report rejected</translation>
    </message>
    <message>
        <source>report review</source>
        <translation>Under review</translation>
    </message>
    <message>
        <source>report failed</source>
        <translation>Report failed</translation>
    </message>
    <message>
        <source>report result</source>
        <translation>Report result</translation>
    </message>
    <message>
        <source>report management</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>total reports</source>
        <translation>In all</translation>
    </message>
    <message>
        <source>the report list is downloading, please wait a moment</source>
        <translation>Loading the reports…</translation>
    </message>
    <message>
        <source>querying the report list failed, please close this dialog and try again later</source>
        <translation>The reports could not be loaded. Close this window and try again later</translation>
    </message>
    <message>
        <source>querying the report list failed, please try again later</source>
        <translation>The reports could not be loaded. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffPageDialog</name>
    <message>
        <source>report and blacklist</source>
        <translation>Report and blacklist</translation>
    </message>
    <message>
        <source>querying the report list failed, please try again later</source>
        <translation>The reports could not be loaded. Try again later</translation>
    </message>
    <message>
        <source>querying the report result failed, please try again later</source>
        <translation>The report result could not be loaded. Try again later</translation>
    </message>
    <message>
        <source>report succeeded, please wait for the review</source>
        <translation>Reported. Wait for the review</translation>
    </message>
    <message>
        <source>report failed, please try again later</source>
        <translation>The report failed. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffResultDialog</name>
    <message>
        <source>request traceId: </source>
        <translation>Report number: </translation>
    </message>
    <message>
        <source>customer: </source>
        <translation>Customer: </translation>
    </message>
    <message>
        <source>request type: </source>
        <translation>Reason: </translation>
    </message>
    <message>
        <source>request result: </source>
        <translation>Result: </translation>
    </message>
    <message>
        <source>request time: </source>
        <translation>Reported at: </translation>
    </message>
    <message>
        <source>finish</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>report result</source>
        <translation>Report result</translation>
    </message>
    <message>
        <source>report manager</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>querying the report result failed, please try again later</source>
        <translation>The report result could not be loaded. Try again later</translation>
    </message>
    <message>
        <source>report succeeded</source>
        <translation>Reported</translation>
    </message>
    <message>
        <source>report refused</source>
        <translation>Report rejected</translation>
    </message>
    <message>
        <source>report verification</source>
        <translation>Awaiting review</translation>
    </message>
    <message>
        <source>report review</source>
        <translation>Under review</translation>
    </message>
    <message>
        <source>report failed</source>
        <translation>Report failed</translation>
    </message>
    <message>
        <source>report succeeded, please wait for the review</source>
        <translation>Reported. Wait for the review</translation>
    </message>
    <message>
        <source>report failed, please try again later</source>
        <translation>The report failed. Try again later</translation>
    </message>
    <message>
        <source>resubmit</source>
        <translation>Resubmit</translation>
    </message>
</context>
<context>
    <name>vorq::TodoEditDialog</name>
    <message>
        <source>Edit to-do</source>
        <translation>Edit to-do</translation>
    </message>
    <message>
        <source>New to-do</source>
        <translation>New to-do</translation>
    </message>
    <message>
        <source>To-do</source>
        <translation>To-do</translation>
    </message>
    <message>
        <source>Deadline</source>
        <translation>Deadline</translation>
    </message>
    <message>
        <source>4 Hour</source>
        <translation>4 hours</translation>
    </message>
    <message>
        <source>24 Hour</source>
        <translation>24 hours</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Related Orders</source>
        <translation>Related order</translation>
    </message>
    <message>
        <source>Follower</source>
        <translation>Follow-up by</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Message length exceeding 100 will be truncated</source>
        <translation>Text beyond 100 characters is cut off</translation>
    </message>
    <message>
        <source>Please select a to-do list</source>
        <translation>Choose a to-do</translation>
    </message>
    <message>
        <source>Please select an end time</source>
        <translation>Choose a deadline</translation>
    </message>
    <message>
        <source>Please select the follow-up person</source>
        <translation>Choose who follows up</translation>
    </message>
    <message>
        <source>Save task failed. Please try again online or after suspending</source>
        <translation>The to-do was not saved. Go online or away and try again</translation>
    </message>
    <message>
        <source>Save task failed. Please try again later</source>
        <translation>The to-do was not saved. Try again later</translation>
    </message>
    <message>
        <source>Please select an end time later than now</source>
        <translation>Choose a deadline after now</translation>
    </message>
    <message>
        <source>To-do saved</source>
        <translation>To-do saved</translation>
    </message>
</context>
<context>
    <name>vorq::TodoPanelWidget</name>
    <message>
        <source>Do you want to cancel this task?</source>
        <translation>Cancel this to-do?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again online or after suspending</source>
        <translation>The to-do was not canceled. Go online or away and try again</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again later</source>
        <translation>The to-do was not canceled. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::TodoReminderDialog</name>
    <message>
        <source>The to-do list is about to expire</source>
        <translation>A to-do is due soon</translation>
    </message>
    <message>
        <source>Remaining:30 minutes</source>
        <translation>30 minutes left</translation>
    </message>
</context>
<context>
    <name>vorq::TodoSendDialog</name>
    <message>
        <source>Process to-do</source>
        <translation>Handle to-do</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Fill in the content and send it to the customer</source>
        <translation>Write what to send the customer</translation>
    </message>
    <message>
        <source>The input text exceeds 100 words!</source>
        <translation>The text is longer than 100 characters</translation>
    </message>
    <message>
        <source>Please enter the content to be sent!</source>
        <translation>Enter the text to send</translation>
    </message>
    <message>
        <source>Task processing failed. Please try again online or after suspending</source>
        <translation>The to-do could not be handled. Go online or away and try again</translation>
    </message>
    <message>
        <source>Task processing failed. Please try again later</source>
        <translation>The to-do could not be handled. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::ToolsSettingDialog</name>
    <message>
        <source>Chat tools settings</source>
        <translation>Chat tools settings</translation>
    </message>
    <message>
        <source>Set tools and their order in the list below</source>
        <translation>Choose the tools and their order below</translation>
    </message>
    <message>
        <source>fixed tools</source>
        <translation>Fixed tools</translation>
    </message>
    <message>
        <source>Tools can be dragged, or moved by Ctrl+Up and Ctrl+Down, to adjust display order</source>
        <translation>Drag, or press Ctrl+Up or Ctrl+Down, to reorder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>setting font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Set chat window font size and color</source>
        <translation>Set the chat&apos;s font size and color</translation>
    </message>
    <message>
        <source>start calculator</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>Quickly calculate product price</source>
        <translation>Work out prices quickly</translation>
    </message>
    <message>
        <source>send redPacket</source>
        <translation>Red packet</translation>
    </message>
    <message>
        <source>Send red packet for compensation and refunds</source>
        <translation>Send a red packet as compensation or a refund</translation>
    </message>
    <message>
        <source>invite order</source>
        <translation>Invite to order</translation>
    </message>
    <message>
        <source>Help customers pick products and place orders</source>
        <translation>Help customers choose products and order</translation>
    </message>
    <message>
        <source>select face</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>send image</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>send file</source>
        <translation>File</translation>
    </message>
    <message>
        <source>send video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>screen shot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>screen shot menu</source>
        <translation>Screenshot options</translation>
    </message>
    <message>
        <source>Order of the tools</source>
        <translation>Order of the tools</translation>
    </message>
</context>
<context>
    <name>vorq::TransferCell</name>
    <message>
        <source>remarks transfer</source>
        <translation>Transfer with a note</translation>
    </message>
    <message>
        <source>transfer</source>
        <translation>Transfer</translation>
    </message>
</context>
<context>
    <name>vorq::TransferDialog</name>
    <message>
        <source>Enter transfers, Ctrl+Enter transfers with a note</source>
        <translation>Enter transfers, Ctrl+Enter transfers with a note</translation>
    </message>
    <message>
        <source>Please select the transfer object</source>
        <translation>Choose whom to transfer to</translation>
    </message>
    <message>
        <source>The inactive skill groups are not visible in the transfer list</source>
        <translation>Inactive skill groups are not listed</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Agents</translation>
    </message>
    <message>
        <source>Select Group</source>
        <translation>Skill groups</translation>
    </message>
    <message>
        <source>Select Provider</source>
        <translation>Providers</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>search group</source>
        <translation>Search skill groups</translation>
    </message>
    <message>
        <source>search service provider</source>
        <translation>Search providers</translation>
    </message>
    <message>
        <source>Transfer failed</source>
        <translation>Transfer failed</translation>
    </message>
    <message>
        <source>Close the notice</source>
        <translation>Close the notice</translation>
    </message>
    <message>
        <source>Colleagues</source>
        <translation>Colleagues</translation>
    </message>
</context>
<context>
    <name>vorq::TransferReasonWidget</name>
    <message>
        <source>Overdue delivery</source>
        <translation>Late shipping</translation>
    </message>
    <message>
        <source>Complaint customer service</source>
        <translation>Complaint</translation>
    </message>
    <message>
        <source>Missing accessories</source>
        <translation>Missing part</translation>
    </message>
    <message>
        <source>Call back</source>
        <translation>Call back</translation>
    </message>
    <message>
        <source>Short term refund</source>
        <translation>Quick refund</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Fill in the [reason] or [number] to transfer</source>
        <translation>Give a reason or a number to transfer</translation>
    </message>
    <message>
        <source>Transfer Reason</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>Fill Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Order ID</source>
        <translation>Order number</translation>
    </message>
    <message>
        <source>SKU ID</source>
        <translation>SKU number</translation>
    </message>
    <message>
        <source>The other reason</source>
        <translation>The other reason</translation>
    </message>
</context>
<context>
    <name>vorq::TrayMessageListDialog</name>
    <message>
        <source>Ignore All</source>
        <translation>Ignore all</translation>
    </message>
    <message>
        <source>View All</source>
        <translation>View all</translation>
    </message>
    <message>
        <source>New messages</source>
        <translation>New messages</translation>
    </message>
</context>
<context>
    <name>vorq::TrayNoticeDialog</name>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Notice: %1, %2</source>
        <translation>Notice: %1, %2</translation>
    </message>
</context>
<context>
    <name>vorq::UpgradePopup</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>You are already the latest version!</source>
        <translation>You have the latest version</translation>
    </message>
    <message>
        <source>The new version V%1 has arrived</source>
        <translation>New version V%1 is available</translation>
    </message>
    <message>
        <source>Current version number:V%1</source>
        <translation>Current version: V%1</translation>
    </message>
</context>
<context>
    <name>vorq::UpgradeWidget</name>
    <message>
        <source>There is an error in the version check. Please try again or visit the official website</source>
        <translation>The version check failed. Try again or visit the official website</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Visit website</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Upgrade Now</source>
        <translation>Upgrade now</translation>
    </message>
    <message>
        <source>Later Now</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>There is a problem with the upgrade. Please download and install it on the official website or try again.</source>
        <translation>The upgrade ran into a problem. Download it from the official website or try again.</translation>
    </message>
    <message>
        <source>The latest version of the installation package is ready. We recommend that you upgrade it now</source>
        <translation>The latest version is ready. We suggest upgrading now</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>Installing the upgrade: the workbench closes and starts again</source>
        <translation>Installing the upgrade: the workbench closes and starts again</translation>
    </message>
    <message>
        <source>Waiting for the other workbenches of this folder to close: %1 open, %2 s left</source>
        <translation>Waiting for the other workbenches of this folder to close: %1 open, %2 s left</translation>
    </message>
    <message>
        <source>This workbench has no publisher key to check a downloaded upgrade with: install the new version the way this one was installed.</source>
        <translation>This workbench has no publisher key to check a downloaded upgrade with: install the new version the way this one was installed.</translation>
    </message>
    <message>
        <source>The downloaded upgrade is not signed by the publisher and was removed. The workbench stays at its current version.</source>
        <translation>The downloaded upgrade is not signed by the publisher and was removed. The workbench stays at its current version.</translation>
    </message>
    <message>
        <source>The downloaded upgrade is damaged and was removed. The workbench stays at its current version.</source>
        <translation>The downloaded upgrade is damaged and was removed. The workbench stays at its current version.</translation>
    </message>
    <message>
        <source>The downloaded upgrade is unsigned, so it cannot be installed, and was removed. The workbench stays at its current version.</source>
        <translation>The downloaded upgrade is unsigned, so it cannot be installed, and was removed. The workbench stays at its current version.</translation>
    </message>
    <message>
        <source>The upgrade was not installed: another workbench of this folder is still open. Close it and install again.</source>
        <translation>The upgrade was not installed: another workbench of this folder is still open. Close it and install again.</translation>
    </message>
    <message>
        <source>The upgrade could not be installed (its log is logs/upgrade.log). The workbench stays at its current version.</source>
        <translation>The upgrade could not be installed (its log is logs/upgrade.log). The workbench stays at its current version.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>This workbench cannot change its own folder: upgrade its package with apt, or ask your administrator to. The package:
%1</source>
        <translation>This workbench cannot change its own folder: upgrade its package with apt, or ask your administrator to. The package:
%1</translation>
    </message>
    <message>
        <source>The upgrade was not installed: a program of this folder is still running (%1). Close it and install again.</source>
        <translation>The upgrade was not installed: a program of this folder is still running (%1). Close it and install again.</translation>
    </message>
    <message>
        <source>The upgrade was not installed: the disk of the workbench&apos;s folder is full. Free some space and install again. The workbench stays at its current version.</source>
        <translation>The upgrade was not installed: the disk of the workbench&apos;s folder is full. Free some space and install again. The workbench stays at its current version.</translation>
    </message>
    <message>
        <source>The upgrade was ended before it was installed. The workbench stays at its current version.</source>
        <translation>The upgrade was ended before it was installed. The workbench stays at its current version.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Upgrade the package with apt</source>
        <translation>Upgrade the package with apt</translation>
    </message>
    <message>
        <source>Install the new version yourself</source>
        <translation>Install the new version yourself</translation>
    </message>
    <message>
        <source>Not the publisher&apos;s upgrade</source>
        <translation>Not the publisher&apos;s upgrade</translation>
    </message>
    <message>
        <source>The upgrade is damaged</source>
        <translation>The upgrade is damaged</translation>
    </message>
    <message>
        <source>The upgrade is unsigned</source>
        <translation>The upgrade is unsigned</translation>
    </message>
    <message>
        <source>A program is still open</source>
        <translation>A program is still open</translation>
    </message>
    <message>
        <source>The disk is full</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>The upgrade was ended</source>
        <translation>The upgrade was ended</translation>
    </message>
    <message>
        <source>The upgrade was not installed</source>
        <translation>The upgrade was not installed</translation>
    </message>
    <message>
        <source>A new version of the workbench was installed while it ran. This one goes on as it started; quit and start the workbench again to use the new version.</source>
        <translation>A new version of the workbench was installed while it ran. This one goes on as it started; quit and start the workbench again to use the new version.</translation>
    </message>
    <message>
        <source>Restart the workbench</source>
        <translation>Restart the workbench</translation>
    </message>
    <message>
        <source>What is new</source>
        <translation>What is new</translation>
    </message>
</context>
<context>
    <name>vorq::UrgeOrderDialog</name>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>check send</source>
        <translation>Confirm and send</translation>
    </message>
    <message>
        <source>send result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>The order was urged</source>
        <translation>Order reminder sent</translation>
    </message>
</context>
<context>
    <name>vorq::UrgeOrderWidget</name>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>send request failed, please try again later!</source>
        <translation>The request was not sent. Try again later</translation>
    </message>
</context>
<context>
    <name>vorq::UserStateSwitchWidget</name>
    <message>
        <source>Choose the presence</source>
        <translation>Choose the presence</translation>
    </message>
    <message>
        <source>online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, may result in leaving messages</source>
        <translation>Customers can only leave messages</translation>
    </message>
    <message>
        <source>suspend</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>Can accommodate current customers, unable to accommodate new customers</source>
        <translation>Serves current customers only</translation>
    </message>
    <message>
        <source>All online</source>
        <translation>All online</translation>
    </message>
    <message>
        <source>All offline</source>
        <translation>All offline</translation>
    </message>
    <message>
        <source>All suspend</source>
        <translation>All away</translation>
    </message>
    <message>
        <source>toilet</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>meal</source>
        <translation>Meal</translation>
    </message>
    <message>
        <source>meeting</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>train</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>order supervise</source>
        <translation>Order follow-up</translation>
    </message>
    <message>
        <source>Change Setting</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Go To Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Hanging, reception status synchronized across all ends,Offline synchronized</source>
        <translation>Online and Away are the same on every device; Offline too</translation>
    </message>
    <message>
        <source>Hanging, reception status synchronized across all ends,Offline unsynchronized</source>
        <translation>Online and Away are the same on every device; Offline is not</translation>
    </message>
    <message>
        <source>Hanging, reception status synchronized across all ends,Offline status </source>
        <translation>Online and Away are the same on every device; Offline </translation>
    </message>
</context>
<context>
    <name>vorq::VobDialog</name>
    <message>
        <source>vob</source>
        <translation>Value-added services</translation>
    </message>
</context>
<context>
    <name>vorq::WaiterSelectorPopup</name>
    <message>
        <source>search key</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Agents</source>
        <translation>Agents</translation>
    </message>
</context>
<context>
    <name>vorq::WaiterTrainingExam</name>
    <message>
        <source>Pre job training and examination for new employees</source>
        <translation>Training and exam for new agents</translation>
    </message>
    <message>
        <source>Later Exam</source>
        <translation>Take it later</translation>
    </message>
    <message>
        <source>I Understand, Start The Exam</source>
        <translation>Understood: start the exam</translation>
    </message>
    <message>
        <source>training course</source>
        <translation>Training course</translation>
    </message>
    <message>
        <source>Training hints</source>
        <translation>Training</translation>
    </message>
</context>
<context>
    <name>vorq::WebBridgetPanel</name>
    <message>
        <source>No calculator found</source>
        <translation>No calculator found</translation>
    </message>
    <message>
        <source>Screenshot saving failed</source>
        <translation>The screenshot could not be saved</translation>
    </message>
    <message>
        <source>Screenshot too small</source>
        <translation>The screenshot is too small</translation>
    </message>
    <message>
        <source>The calculator ended as soon as it started</source>
        <translation>The calculator ended as soon as it started</translation>
    </message>
</context>
<context>
    <name>vorq::ZorvanScreenShot</name>
    <message>
        <source>Screenshots need an X11 session or the desktop&apos;s screenshot service</source>
        <translation>Screenshots need an X11 session or the desktop&apos;s screenshot service</translation>
    </message>
    <message>
        <source>The screenshot failed</source>
        <translation>The screenshot failed</translation>
    </message>
</context>
</TS>
