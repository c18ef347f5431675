/*
 * Tests that CAutomationRegistrar::RegisterServer adds the class, interface and type-library keys
 * under HKEY_CLASSES_ROOT and also writes a bus service file and a type library file, and that
 * UnregisterServer takes all of these away again. ClassesRoot flattens the whole root into a set
 * of "K"/"V" strings, so each test compares snapshots taken before and after a call. SetUp seeds
 * keys that belong to other programs, so the comparison also shows that those entries survive both
 * calls untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "panel/automation/CAutomationRegistrar.h"
#include "panel/automation/CProxyControlServer.h"
#include "platform/Registry.h"
#include "platform/Root.h"
#include "support/TempRoot.h"

namespace {

using platform::RegKey;

// Every key ("K path") and string value ("V path|name=text") below a key.
void Collect(const RegKey& key, const std::string& path, std::set<std::string>& out) {
    // The key is recorded even when it has no values, so value-less keys such as Programmable
    // still show up in the comparison.
    out.insert("K " + path);
    std::string name;
    // Enumeration stops at the first non-success code, which includes running past the last value;
    // name is reused for every index.
    for (platform::DWORD i = 0; key.EnumValue(i, name) == platform::ERROR_SUCCESS; ++i) {
        std::string text;
        // Folding the text into the entry means that a changed value shows up as one entry gone
        // and another one new.
        key.QueryStringValue(name, text);
        out.insert("V " + path + "|" + name + "=" + text);
    }
    for (platform::DWORD i = 0; key.EnumKey(i, name) == platform::ERROR_SUCCESS; ++i) {
        RegKey sub;
        // A fatal assertion inside a void helper returns only from this call, so a key that cannot
        // be opened cuts off its own branch while the test is still marked failed.
        ASSERT_EQ(platform::ERROR_SUCCESS, sub.Open(key, name, platform::KEY_READ));
        // The root's path is empty, so top-level children get no leading backslash; for example
        // "CLSID" and then "CLSID\{...}".
        Collect(sub, path.empty() ? name : path + "\\" + name, out);
    }
}

std::set<std::string> ClassesRoot() {
    std::set<std::string> out;
    // The root itself contributes the entry "K " with an empty path, and that entry is in both
    // snapshots.
    Collect(RegKey::Root(platform::HKEY_CLASSES_ROOT), "", out);
    return out;
}

// What the two classes, their interfaces and the type library add.
std::set<std::string> ExpectedEntries(const std::string& module, const std::string& typeLib,
                                      const std::string& typeLibFolder) {
    std::set<std::string> e;
    auto key = [&e](const std::string& path) { e.insert("K " + path); };
    auto value = [&e](const std::string& path, const std::string& name, const std::string& text) {
        e.insert("V " + path + "|" + name + "=" + text);
    };
    struct Class {
        const char* clsid;
        const char* name;
        const char* progId;
        const char* independent;
    };
    // Each class adds eleven keys: the versioned ProgID and its CLSID subkey, the independent
    // ProgID with CLSID and CurVer, and the CLSID key with ProgID, VersionIndependentProgID,
    // Programmable, LocalServer32 and TypeLib.
    for (const Class& c : {Class{"{BCF66DAD-997D-47DE-8060-9978356D4975}", "ProxyControl Class",
                                 "KVDesk.ProxyControl.1", "KVDesk.ProxyControl"},
                           Class{"{718BABF1-1D56-4A48-9EC6-FDFC3561667B}", "KavelinA Class", "KVDesk.KavelinA.1",
                                 "KVDesk.KavelinA"}}) {
        const std::string clsid = std::string("CLSID\\") + c.clsid;
        for (const std::string& k :
             {std::string(c.progId), std::string(c.progId) + "\\CLSID", std::string(c.independent),
              std::string(c.independent) + "\\CLSID", std::string(c.independent) + "\\CurVer", clsid,
              clsid + "\\ProgID", clsid + "\\VersionIndependentProgID", clsid + "\\Programmable",
              clsid + "\\LocalServer32", clsid + "\\TypeLib"}) {
            key(k);
        }
        // An empty name stands for the key's default value, the same value written as @ in SetUp's
        // text.
        value(c.progId, "", c.name);
        value(std::string(c.progId) + "\\CLSID", "", c.clsid);
        value(c.independent, "", c.name);
        value(std::string(c.independent) + "\\CLSID", "", c.clsid);
        value(std::string(c.independent) + "\\CurVer", "", c.progId);
        value(clsid, "", c.name);
        value(clsid, "AppID", "{14107F49-A0DF-4567-A914-39450662DD57}");
        value(clsid + "\\ProgID", "", c.progId);
        value(clsid + "\\VersionIndependentProgID", "", c.independent);
        // The server path is stored exactly as passed, so the test can compare it with module
        // character for character.
        value(clsid + "\\LocalServer32", "", module);
        value(clsid + "\\TypeLib", "", "{24B6581C-E0C1-414B-9B17-9757BC1933CA}");
    }
    // The parents CLSID, Interface and TypeLib already exist after SetUp, so they are absent from
    // the added set and are not expected here.
    const std::string libId = "{24B6581C-E0C1-414B-9B17-9757BC1933CA}";
    const std::string lib = "TypeLib\\" + libId;
    for (const std::string& k : {lib, lib + "\\1.0", lib + "\\1.0\\FLAGS", lib + "\\1.0\\0", lib + "\\1.0\\0\\win32",
                                 lib + "\\1.0\\HELPDIR"}) {
        key(k);
    }
    value(lib + "\\1.0", "", "KVDesk 1.0 Type Library");
    value(lib + "\\1.0\\FLAGS", "", "0");
    // The win32 value is the full path of the type library file, and HELPDIR is that file's
    // folder; both come from TypeLibFile in the test.
    value(lib + "\\1.0\\0\\win32", "", typeLib);
    value(lib + "\\1.0\\HELPDIR", "", typeLibFolder);
    struct Interface {
        const char* iid;
        const char* name;
        const char* stub;
    };
    // Every interface gets the same stub text under both ProxyStubClsid and ProxyStubClsid32, plus
    // a TypeLib key whose default is libId and whose Version is "1.0".
    for (const Interface& i :
         {Interface{"{6CC88665-8BE8-44E9-841C-4AD24E88656A}", "IProxyControl", "{00020424-0000-0000-C000-000000000046}"},
          Interface{"{167FA32B-78FD-4ED1-8BEE-A1E622FB9DA7}", "_IProxyControlEvents",
                    "{00020420-0000-0000-C000-000000000046}"},
          Interface{"{E5FBBF36-D526-46BD-88B5-BE82C5B21683}", "IKavelinA", "{00020424-0000-0000-C000-000000000046}"}}) {
        const std::string k = std::string("Interface\\") + i.iid;
        for (const std::string& sub : {k, k + "\\ProxyStubClsid", k + "\\ProxyStubClsid32", k + "\\TypeLib"}) key(sub);
        value(k, "", i.name);
        value(k + "\\ProxyStubClsid", "", i.stub);
        value(k + "\\ProxyStubClsid32", "", i.stub);
        value(k + "\\TypeLib", "", libId);
        value(k + "\\TypeLib", "Version", "1.0");
    }
    return e;
}

class RegistrarTest : public kvtest::RootedTest {
protected:
    // Entries of other programs that registration must leave alone.
    void SetUp() override {
        // The text is loaded into HKEY_CLASSES_ROOT in the registry-file format. It creates one
        // foreign class, one foreign interface, an empty TypeLib parent and a foreign ProgID.
        ASSERT_TRUE(platform::registry_test::LoadHiveText(
            platform::HKEY_CLASSES_ROOT,
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}]\r\n@=\"Other Class\"\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\Interface\\{00000000-1111-2222-3333-555555555555}]\r\n@=\"IOther\"\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\TypeLib]\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\Other.Program]\r\n@=\"Other\"\r\n\r\n"));
    }
};

TEST_F(RegistrarTest, RegistersExactlyTheClassInterfaceAndTypeLibraryEntries) {
    const std::set<std::string> before = ClassesRoot();
    const std::string module = (root() / "program" / "KVDesk").string();

    ASSERT_TRUE(CAutomationRegistrar::RegisterServer(module));

    std::set<std::string> added;
    for (const std::string& entry : ClassesRoot()) {
        // Only new entries are collected here, so an entry that registration removed would not
        // show up in this test; the unregistration test compares the whole sets.
        if (!before.count(entry)) added.insert(entry);
    }
    const auto typeLib = CAutomationRegistrar::TypeLibFile();
    EXPECT_EQ(ExpectedEntries(module, typeLib.string(), typeLib.parent_path().string()), added);
}

TEST_F(RegistrarTest, InstallsTheTypeLibraryAndABusServiceStartingTheProgramForAutomation) {
    // The space, the double quote and the dollar sign force the Exec line to be quoted and
    // escaped.
    const std::string module = (root() / "my programs" / "KV\"Desk$").string();
    ASSERT_TRUE(CAutomationRegistrar::RegisterServer(module));

    const auto services = platform::ProfileFolder() / ".local" / "share" / "dbus-1" / "services";
    EXPECT_EQ(services / "KVDesk.ProxyControl.service", CAutomationRegistrar::ServiceFile());
    // The Exec word as the bus reads it back: inside the double quotes a
    // backslash takes the next character as it is.
    const std::string service = kvtest::ReadFile(CAutomationRegistrar::ServiceFile());
    const std::string head = "[D-BUS Service]\nName=KVDesk.ProxyControl\nExec=\"";
    ASSERT_TRUE(service.starts_with(head)) << service;
    // Inside the quotes, the quote and the dollar each get a backslash while the space stays as it
    // is.
    EXPECT_TRUE(service.ends_with("/my programs/KV\\\"Desk\\$\" -Embedding\n")) << service;
    std::string word;
    std::size_t at = head.size();
    // Reads the quoted word the way the comment above describes: a backslash moves on to take the
    // next character literally, and the first unescaped quote ends the word. For example,
    // KV\"Desk\$" becomes KV"Desk$.
    for (; at < service.size() && service[at] != '"'; ++at) {
        if (service[at] == '\\') ++at;
        if (at < service.size()) word += service[at];
    }
    EXPECT_EQ(module, word);
    // std::min keeps substr from throwing when no closing quote was found and at ran to the end.
    EXPECT_EQ(" -Embedding\n", service.substr(std::min(at + 1, service.size())));
    // The type library file must hold the server's introspection XML byte for byte.
    EXPECT_EQ(std::string(CProxyControlServer::IntrospectionXml()),
              kvtest::ReadFile(CAutomationRegistrar::TypeLibFile()));
}

TEST_F(RegistrarTest, UnregistrationRemovesEverythingRegistrationAddedAndNothingElse) {
    const std::set<std::string> before = ClassesRoot();
    ASSERT_TRUE(CAutomationRegistrar::RegisterServer(root() / "KVDesk"));
    // After two registrations, one unregistration still has to restore the original snapshot, so
    // repeating the registration must leave nothing extra behind.
    ASSERT_TRUE(CAutomationRegistrar::RegisterServer(root() / "KVDesk"));  // twice is the same

    EXPECT_TRUE(CAutomationRegistrar::UnregisterServer());

    EXPECT_EQ(before, ClassesRoot());
    EXPECT_FALSE(std::filesystem::exists(CAutomationRegistrar::ServiceFile()));
    EXPECT_FALSE(std::filesystem::exists(CAutomationRegistrar::TypeLibFile()));
    // A second call, with nothing left to remove, must still succeed and leave the root unchanged.
    EXPECT_TRUE(CAutomationRegistrar::UnregisterServer());  // nothing left is no error
    EXPECT_EQ(before, ClassesRoot());
}

}  // namespace
