package com.tessurik.plovendraskium;

import java.io.BufferedReader;
import java.io.BufferedWriter;
import java.io.File;
import java.io.IOException;
import java.nio.channels.Channels;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Map;
import java.util.TreeMap;

/**
 * The host's settings store, which the library shares: the library reads and
 * writes it through these static methods (on its rendering thread), the host
 * through the same methods from wherever it likes. One store, one file, one
 * writer of that file: the host. On a phone this is the app's SharedPreferences.
 *
 * The file holds one "key=type:value" line per entry (types b, i, f, d, s), is
 * written whole on flush() through a temp file and a rename, and a line it
 * cannot read is skipped. Temps that a killed flush left behind are removed
 * when the store opens.
 */
public final class SharedSettings {
    private static final String TEMP_PREFIX = "host_settings";
    private static final String TEMP_SUFFIX = ".tmp";
    private static final long STALE_MILLIS = 60_000;
    private static final Map<String, Object> VALUES = new TreeMap<>();
    private static File file;
    private static int flushes;

    private SharedSettings() {}

    /** Uses (and loads) the store file in {@code dir}. */
    public static synchronized void open(String dir) {
        file = new File(dir, "host_settings.txt");
        VALUES.clear();
        removeStaleTemps(file.getParentFile().toPath());
        if (!file.isFile()) return;
        try (BufferedReader in = Files.newBufferedReader(file.toPath(), StandardCharsets.UTF_8)) {
            String line;
            while ((line = in.readLine()) != null) {
                int eq = line.indexOf('=');
                if (eq <= 0 || line.length() < eq + 3 || line.charAt(eq + 2) != ':') continue;
                Object v = decode(line.charAt(eq + 1), line.substring(eq + 3));
                if (v != null) VALUES.put(unescape(line.substring(0, eq)), v);
            }
        } catch (IOException e) {
            System.err.println("host: settings file unreadable, starting empty: " + e.getMessage());
            VALUES.clear();
        }
    }

    public static synchronized Object get(String key) {
        return VALUES.get(key);
    }

    public static synchronized void putBoolean(String key, boolean v) {
        VALUES.put(key, v);
    }

    public static synchronized void putInt(String key, int v) {
        VALUES.put(key, v);
    }

    public static synchronized void putFloat(String key, float v) {
        VALUES.put(key, v);
    }

    public static synchronized void putDouble(String key, double v) {
        VALUES.put(key, v);
    }

    public static synchronized void putString(String key, String v) {
        VALUES.put(key, v);
    }

    /**
     * Writes the store to its file; false when that failed (the old file
     * stays). The temp file is synced before the rename and the folder after
     * it, so a flush that returned true survives a power cut.
     */
    public static synchronized boolean flush() {
        flushes++;
        if (file == null) return true;
        Path folder = file.getParentFile().toPath();
        Path tmp = null;
        try {
            tmp = Files.createTempFile(folder, TEMP_PREFIX, TEMP_SUFFIX);
            try (FileChannel ch = FileChannel.open(tmp, StandardOpenOption.WRITE);
                 BufferedWriter out = new BufferedWriter(Channels.newWriter(ch, StandardCharsets.UTF_8))) {
                for (Map.Entry<String, Object> e : VALUES.entrySet()) {
                    out.write(escape(e.getKey()) + "=" + encode(e.getValue()));
                    out.newLine();
                }
                out.flush();
                ch.force(true);
            }
            try {
                Files.move(tmp, file.toPath(), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(tmp, file.toPath(), StandardCopyOption.REPLACE_EXISTING);
            }
            tmp = null;
            syncFolder(folder);
            return true;
        } catch (IOException e) {
            System.err.println("host: settings not saved: " + e.getMessage());
            return false;
        } finally {
            if (tmp != null) {
                try {
                    Files.deleteIfExists(tmp);
                } catch (IOException ignored) {
                    // removed at the next launch
                }
            }
        }
    }

    /** Syncs the folder's entries (the rename); where a folder cannot be synced, the rename stays as it is. */
    private static void syncFolder(Path folder) {
        try (FileChannel ch = FileChannel.open(folder, StandardOpenOption.READ)) {
            ch.force(true);
        } catch (IOException e) {
            // not every file system syncs folders
        }
    }

    /**
     * Removes the temp files of flushes that a kill interrupted: regular files
     * in the store's own folder named as flush() names them ("host_settings",
     * digits, ".tmp"), changed at least a minute ago (a live flush's temp is
     * younger). Anything else is left alone.
     */
    static int removeStaleTemps(Path folder) {
        int removed = 0;
        long now = System.currentTimeMillis();
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder, TEMP_PREFIX + "*" + TEMP_SUFFIX)) {
            for (Path p : entries) {
                String name = p.getFileName().toString();
                String middle = name.substring(TEMP_PREFIX.length(), name.length() - TEMP_SUFFIX.length());
                if (middle.isEmpty() || !middle.chars().allMatch(Character::isDigit)) continue;
                BasicFileAttributes a = Files.readAttributes(p, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
                if (!a.isRegularFile()) continue;
                if (Math.abs(now - a.lastModifiedTime().toMillis()) < STALE_MILLIS) continue;
                if (Files.deleteIfExists(p)) removed++;
            }
        } catch (IOException e) {
            System.err.println("host: cannot look for leftover settings temp files: " + e.getMessage());
        }
        if (removed > 0) System.err.println("host: removed " + removed + " leftover settings temp file(s)");
        return removed;
    }

    /** How many times the store was flushed. */
    public static synchronized int flushes() {
        return flushes;
    }

    private static String encode(Object v) {
        if (v instanceof Boolean) return "b:" + v;
        if (v instanceof Integer) return "i:" + v;
        if (v instanceof Float) return "f:" + v;
        if (v instanceof Double) return "d:" + v;
        return "s:" + escape(String.valueOf(v));
    }

    private static Object decode(char type, String text) {
        try {
            switch (type) {
                case 'b': return Boolean.valueOf(text);
                case 'i': return Integer.valueOf(text);
                case 'f': return Float.valueOf(text);
                case 'd': return Double.valueOf(text);
                case 's': return unescape(text);
                default: return null;
            }
        } catch (NumberFormatException e) {
            return null;
        }
    }

    private static String escape(String s) {
        return s.replace("\\", "\\\\").replace("\n", "\\n").replace("=", "\\e");
    }

    private static String unescape(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\\' && i + 1 < s.length()) {
                char n = s.charAt(++i);
                b.append(n == 'n' ? '\n' : n == 'e' ? '=' : n);
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }
}
