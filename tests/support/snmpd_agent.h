// An snmpd of the machine for a test: unprivileged, on a free loopback port that the platform sends
// port 161 to, with the configuration lines a test gives and, when asked, a persistent pass script
// that answers GETs below one OID from files (one per OID: the type line, then the value), so a test
// can change an answer between requests. snmpget reads the same agent for cross-checks.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "plat/network.h"

namespace testsupport {

class SnmpdAgent {
public:
    static bool Installed()
    {
        return system("command -v snmpd >/dev/null 2>&1 && command -v snmpget >/dev/null 2>&1") == 0;
    }

    // Starts the agent; the caller asserts on the result. The pass script answers below each root.
    ::testing::AssertionResult Start(const std::string& community, const std::string& confLines,
                                     const std::vector<std::string>& passRoots = {})
    {
        char dir[] = "/tmp/varnel-snmpd-XXXXXX";
        if (!mkdtemp(dir)) return ::testing::AssertionFailure() << "no temporary folder";
        dir_ = dir;
        community_ = community;
        chmod(dir, 0755);  // the agent's user reads the pass script and its values
        mkdir((dir_ + "/values").c_str(), 0755);
        mkdir((dir_ + "/state").c_str(), 0777);
        chmod((dir_ + "/state").c_str(), 0777);
        port_ = FreePort();
        std::ofstream conf(dir_ + "/snmpd.conf");
        conf << "agentaddress udp:127.0.0.1:" << port_ << "\n"
             << "rocommunity " << community << " 127.0.0.1\n"
             << confLines;
        if (!passRoots.empty()) {
            // A persistent script answers every GET afresh (plain pass results are cached). It forks nothing:
            // under load a forked reader of the value can miss the agent's wait and the GET fails.
            std::ofstream(dir_ + "/pass.sh") << "#!/bin/sh\n"
                                                "while read cmd; do\n"
                                                "  case \"$cmd\" in\n"
                                                "  PING) echo PONG ;;\n"
                                                "  get) read oid; f=\"" << dir_ << "/values/$oid\"\n"
                                                "    if [ -f \"$f\" ]; then echo \"$oid\"; while IFS= read -r l; do echo \"$l\"; done < \"$f\"; else echo NONE; fi ;;\n"
                                                "  getnext) read oid; echo NONE ;;\n"
                                                "  set) read oid; read value; echo not-writable ;;\n"
                                                "  *) exit 0 ;;\n"
                                                "  esac\n"
                                                "done\n";
            for (const std::string& root : passRoots) conf << "pass_persist " << root << " /bin/sh " << dir_ << "/pass.sh\n";
        }
        conf.close();
        pid_ = fork();
        if (pid_ < 0) return ::testing::AssertionFailure() << "fork failed";
        if (pid_ == 0) {
            setenv("MIBS", "", 1);
            setenv("SNMP_PERSISTENT_DIR", (dir_ + "/state").c_str(), 1);
            const std::string confPath = dir_ + "/snmpd.conf", log = dir_ + "/snmpd.log";
            std::vector<const char*> args = {"snmpd", "-f", "-C", "-c", confPath.c_str(), "-Lf", log.c_str()};
            // Run as root (as CI does), the agent drops to an ordinary user.
            if (geteuid() == 0 && getpwnam("nobody")) args.insert(args.end(), {"-u", "nobody", "-g", "nogroup"});
            args.push_back(nullptr);
            execvp("snmpd", const_cast<char* const*>(args.data()));
            _exit(127);
        }
        for (int i = 0; i < 60 && !Ready(); ++i) usleep(50 * 1000);
        if (!Ready()) return ::testing::AssertionFailure() << Shell("cat " + dir_ + "/snmpd.log");
        setenv(PLAT_SNMP_PORT_ENV, std::to_string(port_).c_str(), 1);
        return ::testing::AssertionSuccess();
    }

    void Stop()
    {
        unsetenv(PLAT_SNMP_PORT_ENV);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (!dir_.empty()) Shell("rm -rf '" + dir_ + "'");
        dir_.clear();
    }
    ~SnmpdAgent() { Stop(); }

    // The pass script's answer for one OID ("string\nText", "integer\n3").
    void SetValue(const std::string& oid, const std::string& typeAndValue) const
    {
        std::ofstream(dir_ + "/values/" + oid) << typeAndValue << "\n";
    }
    void RemoveValue(const std::string& oid) const { unlink((dir_ + "/values/" + oid).c_str()); }

    // snmpget's answer, flags such as "-Oqv" before the OID.
    std::string Get(const std::string& oid, const std::string& flags = "-On") const
    {
        return Shell("MIBS= SNMP_PERSISTENT_DIR='" + dir_ + "/state' snmpget -v1 " + flags + " -t 0.5 -r 0 -c " +
                     community_ + " 127.0.0.1:" + std::to_string(port_) + " " + oid + " 2>&1");
    }

    int port() const { return port_; }
    bool running() const { return pid_ > 0; }

    static std::string Shell(const std::string& cmd)
    {
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    static int FreePort()
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        return ntohs(a.sin_port);
    }

private:
    bool Ready() const { return Get(".1.3.6.1.2.1.1.2.0").find("OID:") != std::string::npos; }

    std::string dir_, community_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace testsupport
