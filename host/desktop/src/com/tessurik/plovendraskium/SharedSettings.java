package com.tessurik.plovendraskium;

import java.io.BufferedReader;
import java.io.BufferedWriter;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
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
 * cannot read is skipped.
 */
public final class SharedSettings {
    private static final Map<String, Object> VALUES = new TreeMap<>();
    private static File file;
    private static int flushes;

    private SharedSettings() {}

    /** Uses (and loads) the store file in {@code dir}. */
    public static synchronized void open(String dir) {
        file = new File(dir, "host_settings.txt");
        VALUES.clear();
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

    /** Writes the store to its file; false when that failed (the old file stays). */
    public static synchronized boolean flush() {
        flushes++;
        if (file == null) return true;
        try {
            Path tmp = Files.createTempFile(file.getParentFile().toPath(), "host_settings", ".tmp");
            try (BufferedWriter out = Files.newBufferedWriter(tmp, StandardCharsets.UTF_8)) {
                for (Map.Entry<String, Object> e : VALUES.entrySet()) {
                    out.write(escape(e.getKey()) + "=" + encode(e.getValue()));
                    out.newLine();
                }
            }
            try {
                Files.move(tmp, file.toPath(), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(tmp, file.toPath(), StandardCopyOption.REPLACE_EXISTING);
            }
            return true;
        } catch (IOException e) {
            System.err.println("host: settings not saved: " + e.getMessage());
            return false;
        }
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
